// A cut-scene stage that records what the staging code asks of the character and effect
// managers, with characters and effects whose state a test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "user/event/main/cutscene_stage.h"

namespace evtest {

class RecordingStage : public evt::CutsceneStage {
public:
    struct Call {
        std::string what;
        s32 character;
        s32 a, b, c;
    };

    RecordingStage() { evt::setCutsceneStage(this); }
    ~RecordingStage() override { evt::setCutsceneStage(nullptr); }

    s32 createCharacter(const char* model, const char*, const char*, u32 layer) override
    {
        calls.push_back({std::string("create ") + model, nextCharacter, static_cast<s32>(layer), 0, 0});
        return nextCharacter++;
    }
    s32 createCharacterAsync(const char* model, const char*, const char*, u32 layer) override
    {
        calls.push_back({std::string("createAsync ") + model, nextCharacter, static_cast<s32>(layer), 0, 0});
        return nextCharacter++;
    }
    void deleteCharacter(s32 c) override { calls.push_back({"delete", c, 0, 0, 0}); }
    bool textureLoaderBusy() override { return loaderBusy; }
    void bindFaceFrame(s32 c, const char* texel, const char* palette, u32 frame) override
    {
        calls.push_back({std::string("bind ") + texel + " " + palette, c, static_cast<s32>(frame), 0, 0});
    }
    void startMotion(s32 c, u32 motion, bool loop, s32 blend, s32 frame) override
    {
        calls.push_back({"motion", c, static_cast<s32>(motion), loop ? 1 : 0, blend + frame});
    }
    bool isHidden(s32 c) override { return hidden[c]; }
    void setHidden(s32 c, bool hide) override { hidden[c] = hide; }
    s32 getAlphaPercent(s32 c) override { return alpha.count(c) ? alpha[c] : 100; }
    void setAlphaPercent(s32 c, s32 percent) override
    {
        alpha[c] = percent;
        calls.push_back({"alpha", c, percent, 0, 0});
    }
    void addRotation(s32 c, u16 x, u16 y, u16 z) override { calls.push_back({"turn", c, x, y, z}); }
    void setShadowType(s32 c, s32 type) override { calls.push_back({"shadowType", c, type, 0, 0}); }
    void setShadowEnable(s32 c, bool on) override { calls.push_back({"shadowOn", c, on ? 1 : 0, 0, 0}); }
    void setGlobalLight(u32 light, const FixedVec3& d, u16 colour) override
    {
        calls.push_back({"light " + std::to_string(colour), static_cast<s32>(light), d.x, d.y, d.z});
    }
    bool getJointMatrix(s32 c, const char*, FixedMatrix43* out) override
    {
        if (!joints.count(c)) return false;
        *out = joints[c];
        return true;
    }
    bool registerJoint(s32 c, const char* joint) override
    {
        calls.push_back({std::string("watch ") + joint, c, 0, 0, 0});
        return true;
    }
    bool isEffectRunning(u16 e) override { return running[e]; }
    void setEffectVisible(u16 e, bool visible) override { effectVisible[e] = visible; }
    void setEffectPosition(u16 e, const FixedVec3& p) override { effectAt[e] = p; }

    // The calls whose name starts with `what`.
    std::vector<Call> named(const std::string& what) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what.rfind(what, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    s32 nextCharacter = 3;
    bool loaderBusy = false;
    std::map<s32, bool> hidden;
    std::map<s32, s32> alpha;
    std::map<s32, FixedMatrix43> joints;
    std::map<u16, bool> running;
    std::map<u16, bool> effectVisible;
    std::map<u16, FixedVec3> effectAt;
};

}  // namespace evtest
