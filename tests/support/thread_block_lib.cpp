// A loaded library with one small thread-local block: every thread that touches it gets its
// own block from the heap when it first does.
extern "C" {

__attribute__((tls_model("global-dynamic"))) thread_local char orvThreadBlock[32];

void* OrvThreadBlockAddress() { return orvThreadBlock; }
}
