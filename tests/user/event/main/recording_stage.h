// A cut-scene stage that records what the staging code asks of the character and effect
// managers, with characters and effects whose state a test sets.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "user/event/main/cutscene_stage.h"

namespace evtest {

// Stands in for the stage while it exists, so a test can run staging code and then inspect what it
// asked for. Most commands append a Call to one shared list, which keeps their order across all
// characters. Queries answer from flags and maps that a test fills in beforehand, and a few
// setters write to those same maps, so a later query sees the change. Effect setters only store
// the latest value per effect and leave no Call.
class RecordingStage : public evt::CutsceneStage {
public:
    // One request: what holds its name plus any text arguments, character the slot it addresses,
    // or -1 when it addresses none. The meaning of a, b and c depends on the request, and unused
    // ones are 0.
    struct Call {
        std::string what;
        s32 character;
        s32 a, b, c;
    };

    // Construction installs this object as the global stage and destruction clears it to null, so
    // two of them must not overlap: the first to go would leave the other uninstalled.
    RecordingStage() { evt::setCutsceneStage(this); }
    ~RecordingStage() override { evt::setCutsceneStage(nullptr); }

    s32 createCharacter(const char* model, const char*, const char*, u32 layer) override
    {
        // The Call holds the number about to be handed out, so the first creation logs 3 and
        // returns 3. The layer goes in a; the other two names are dropped.
        calls.push_back({std::string("create ") + model, nextCharacter, static_cast<s32>(layer), 0, 0});
        return nextCharacter++;
    }
    s32 createCharacterAsync(const char* model, const char*, const char*, u32 layer) override
    {
        // Numbers come from the same counter as createCharacter, so the two kinds of creation
        // never share one.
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
        // Blend and frame share field c as a sum: blend 4 with frame 2 records 6, the same as
        // blend 6 with frame 0.
        calls.push_back({"motion", c, static_cast<s32>(motion), loop ? 1 : 0, blend + frame});
    }
    bool anyCharacterLoading() override { return charactersLoading; }
    bool anyMotionLoading() override { return motionsLoading; }
    void markAsyncCharacter() override { calls.push_back({"markAsync", -1, 0, 0, 0}); }
    void flushTextureLoader() override { calls.push_back({"flush", -1, 0, 0, 0}); }
    void setFace(s32 c, const char* face, bool async) override
    {
        calls.push_back({std::string("face ") + face, c, async ? 1 : 0, 0, 0});
    }
    void releaseFace(s32 c) override { calls.push_back({"releaseFace", c, 0, 0, 0}); }
    void addMotion(s32 c, const char* motion, bool async) override
    {
        calls.push_back({std::string("addMotion ") + motion, c, async ? 1 : 0, 0, 0});
    }
    void removeMotion(s32 c, const char* motion) override
    {
        calls.push_back({std::string("removeMotion ") + motion, c, 0, 0, 0});
    }
    void pauseMotion(s32 c, bool pause) override { calls.push_back({"pauseMotion", c, pause ? 1 : 0, 0, 0}); }
    // A character that no test has marked as moving reads as ended, because the map lookup yields
    // false for a new key.
    bool isMotionEnded(s32 c) override { return !moving[c]; }
    void changeAnimation(s32 c, u32 animation, u32 kind, bool loop) override
    {
        calls.push_back({"animation", c, static_cast<s32>(animation), static_cast<s32>(kind), loop ? 1 : 0});
    }
    void pauseAnimation(s32 c, u32 kind, bool pause) override
    {
        calls.push_back({"pauseAnimation", c, static_cast<s32>(kind), pause ? 1 : 0, 0});
    }
    void setViewClip(s32 c, bool on) override { calls.push_back({"viewClip", c, on ? 1 : 0, 0, 0}); }
    void setLightMask(s32 c, u32 mask) override { calls.push_back({"lightMask", c, static_cast<s32>(mask), 0, 0}); }
    void setShading(s32 c, u32 mode, u16 diffuse, u16 ambient, u16 specular, u16 emission) override
    {
        // Six values do not fit three fields, so mode and specular go into the name: mode 1 with
        // specular 5 gives "shading 1 5", with diffuse, ambient and emission in a, b and c.
        calls.push_back(
            {"shading " + std::to_string(mode) + " " + std::to_string(specular), c, diffuse, ambient, emission});
    }
    void setToonTable(const u16* colours) override
    {
        // Copies 32 entries, so the caller must pass at least that many. The table is kept apart
        // from the Call, which only marks when it was set.
        toon.assign(colours, colours + 32);
        calls.push_back({"toon", -1, 0, 0, 0});
    }
    void setPosition(s32 c, const FixedVec3& p) override { calls.push_back({"position", c, p.x, p.y, p.z}); }
    void setRotation(s32 c, u16 x, u16 y, u16 z) override { calls.push_back({"rotation", c, x, y, z}); }
    void setScale(s32 c, const FixedVec3& v) override { calls.push_back({"scale", c, v.x, v.y, v.z}); }
    void setShadowOffset(s32 c, const FixedVec3& o) override { calls.push_back({"shadowOffset", c, o.x, o.y, o.z}); }
    void setShadowJoint(s32 c, s32 type, const char* joint, const FixedVec3& o, Fixed32 size) override
    {
        // Type and size follow the joint in the name, since the offset already fills a, b and c.
        calls.push_back({std::string("shadowJoint ") + joint + " " + std::to_string(type) + " " + std::to_string(size),
                         c, o.x, o.y, o.z});
    }
    bool isHidden(s32 c) override { return hidden[c]; }
    void setHidden(s32 c, bool hide) override
    {
        // Updates the state as well as the log, so isHidden answers with the last value set.
        hidden[c] = hide;
        calls.push_back({"hide", c, hide ? 1 : 0, 0, 0});
    }
    // An unset character is fully opaque, 100 and not the map's default 0; count looks without
    // adding a key.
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
        // The character field holds the light's index here, and the colour is part of the name.
        calls.push_back({"light " + std::to_string(colour), static_cast<s32>(light), d.x, d.y, d.z});
    }
    bool getJointMatrix(s32 c, const char*, FixedMatrix43* out) override
    {
        // Without a matrix from the test the call fails and leaves out untouched.
        if (!joints.count(c)) return false;
        *out = joints[c];
        return true;
    }
    bool registerJoint(s32 c, const char* joint) override
    {
        calls.push_back({std::string("watch ") + joint, c, 0, 0, 0});
        return true;
    }
    // The face archive, whole-matrix placement and the stage's release leave nothing to record.
    void openFaceArchive() override {}
    void closeFaceArchive() override {}
    void setMatrix(s32, const FixedMatrix43&) override {}
    void releaseStageAndEffects() override {}
    bool isEffectRunning(u16 e) override { return running[e]; }
    void setEffectVisible(u16 e, bool visible) override { effectVisible[e] = visible; }
    void setEffectPosition(u16 e, const FixedVec3& p) override { effectAt[e] = p; }

    // The calls whose name starts with `what`.
    std::vector<Call> named(const std::string& what) const
    {
        // Matches by prefix, in call order: "light" also finds "lightMask", while "light " with
        // the space finds only the global lights. "motion" does not find "addMotion", as the match
        // must begin at the first character.
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what.rfind(what, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<Call> calls;
    // The first number handed out; a test may change it before creating.
    s32 nextCharacter = 3;
    bool loaderBusy = false;
    bool charactersLoading = false;
    bool motionsLoading = false;
    std::map<s32, bool> moving;  // characters whose motion has not ended
    std::vector<u16> toon;       // the last toon table set
    std::map<s32, bool> hidden;
    std::map<s32, s32> alpha;
    std::map<s32, FixedMatrix43> joints;
    std::map<u16, bool> running;
    std::map<u16, bool> effectVisible;
    std::map<u16, FixedVec3> effectAt;
};

}  // namespace evtest
