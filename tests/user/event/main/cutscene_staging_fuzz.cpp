// Script-given values reach the cut-scene's picture layers, picture modes, rotations, fades
// and joint attachments, and the manager's frame with the pictures' view: arbitrary sequences
// of those operations never touch memory outside the manager's tables.
#include <cstddef>
#include <cstdint>

#include "user/event/main/cont_event_manager.h"
#include "tests/user/event/main/recording_stage.h"

namespace {
class Host : public evt::ContEventPictures::Host {
public:
    bool buttonPressed(u16 mask) override { return (buttons & mask) != 0; }
    bool flagOn(u32, u32) override { return (buttons & 0x8000) != 0; }
    void skipAsConfirmed() override {}
    void timedPictureEnded() override {}
    u16 buttons = 0;
};

u32 word(const uint8_t* d, size_t size, size_t& pos)
{
    u32 v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<u32>(pos < size ? d[pos++] : 0) << (8 * i);
    return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    evtest::RecordingStage stage;  // staging calls are only recorded
    evt::ContEventManager manager;
    evt::ContEventPictures& pictures = manager.pictures();
    Host host;
    size_t pos = 0;
    while (pos < size) {
        const u8 op = data[pos++];
        const u32 a = word(data, size, pos), b = word(data, size, pos), c = word(data, size, pos);
        switch (op % 14) {
        case 0: pictures.setupLayer(a); break;
        case 1: pictures.startFade(a, static_cast<s32>(b), static_cast<s32>(c), c & 0xFF); break;
        case 2: pictures.stepFades(); break;
        case 3: pictures.setMode(static_cast<s32>(a)); break;
        case 4: manager.pictureModeCommand(a, b, c, a ^ b, b ^ c, c ^ a); break;
        case 5:
            host.buttons = static_cast<u16>(a);
            pictures.step(host);
            break;
        case 6: manager.addRotation(static_cast<s32>(a & 0xFF), static_cast<s16>(b), static_cast<u8>(c), 0, 0); break;
        case 7:
            manager.addAlphaFade(static_cast<s32>(a & 0xFF), static_cast<s32>(b & 0xFFFF), static_cast<s32>(c));
            break;
        case 8: {
            const s32 rotation[3] = {static_cast<s32>(a), static_cast<s32>(b), static_cast<s32>(c)};
            manager.addJointAttachment(static_cast<s32>(a & 0xFF), static_cast<s32>(b & 0xFF) - 1, {}, rotation,
                                       "joint");
            break;
        }
        case 9:
            manager.drawFades();
            manager.drawRotations();
            manager.drawAttachments();
            break;
        case 10:
            pictures.cleanupLayer(a);
            pictures.showLayer(b, c != 0);
            pictures.setLayerPosition(c, a, b);
            break;
        case 11: manager.freeCharacterSlot(a); break;
        case 12: {
            // The whole frame: the pictures' view loads what a starting mode shows (no data
            // tree here: every pack and file is missing) and follows the layers.
            evt::ContEventManager::Input in;
            in.trigger = static_cast<u16>(a);
            manager.frame(in);
            break;
        }
        default:
            if (b % 4 == 0) manager.setupPicture(a, "/p/x.ncbr", "/p/x.nclr", "/p/x.ncer", "/p/x.nanr");
            else manager.cleanupPicture(a);
            break;
        }
    }
    return 0;
}
