// The three standard behaviour factories. They link themselves at the head of the factory
// list in the order FBSprite, FBText, FBTextSCC, so the list runs FBTextSCC, FBText, FBSprite.
#include <new>

#include "user/menu/behavior/fb_sprite.h"
#include "user/menu/behavior/fb_text.h"

namespace layout {

namespace {

template <typename T>
class StandardFactory : public FrameBehaviorFactory {
public:
    using FrameBehaviorFactory::FrameBehaviorFactory;
    FrameBehavior* create() override { return new (std::nothrow) T(); }
};

}  // namespace

void fbRegisterStandardFactories()
{
    static StandardFactory<FBSprite> sprite("FBSprite");
    static StandardFactory<FBText> text("FBText");
    static StandardFactory<FBTextSCC> scc("FBTextSCC");
}

}  // namespace layout
