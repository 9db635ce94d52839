// The shared empty and constant functions: calls that mean nothing on the PC (and the
// handheld's debug prints) are routed here.
#pragma once

inline void DoNothing(...) {}
inline int ReturnZero(...) { return 0; }
