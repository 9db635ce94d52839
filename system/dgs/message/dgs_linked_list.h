// One global intrusive list per class T: every object links itself at the head once and is
// walked from the head by the per-frame updates.
#pragma once

#include "platform/base/types.h"

namespace dgs {

template <typename T>
class DGSLinkedList {
public:
    virtual ~DGSLinkedList() { dgsllUnlink(); }

    virtual T* dgsllGetPrevious() const { return prev_; }
    virtual T* dgsllGetNext() const { return next_; }
    // Puts the object at the head of the list (once).
    virtual void dgsllLink()
    {
        if (listed_) return;
        T* self = static_cast<T*>(this);
        prev_ = nullptr;
        next_ = head_;
        if (head_) head_->prev_ = self;
        head_ = self;
        listed_ = 1;
    }
    // Removes the object and clears its link.
    virtual void dgsllUnlink()
    {
        if (!listed_) return;
        if (prev_) prev_->next_ = next_;
        else head_ = next_;
        if (next_) next_->prev_ = prev_;
        prev_ = next_ = nullptr;
        listed_ = 0;
    }

    // Puts the object at the tail of the list (once), for members that must come last.
    void dgsllLinkTail()
    {
        if (listed_) return;
        T* self = static_cast<T*>(this);
        T* tail = head_;
        while (tail && tail->next_) tail = tail->next_;
        prev_ = tail;
        next_ = nullptr;
        if (tail) tail->next_ = self;
        else head_ = self;
        listed_ = 1;
    }

    bool dgsllIsListed() const { return listed_ != 0; }
    static T* dgsllHead() { return head_; }

private:
    T* prev_ = nullptr;
    T* next_ = nullptr;
    u8 listed_ = 0;
    static inline T* head_ = nullptr;
};

}  // namespace dgs
