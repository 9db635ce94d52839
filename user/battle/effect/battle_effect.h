// The battle's bookkeeping over the scene's effect manager: effect packages loaded by number
// ("e%03d.efp", at most 24, living for one action) and the live effect instances created here
// (at most 32), which are forgotten once their effect has ended. One per battle, reached
// through `instance` while the battle part holds it; main thread only.
//
// A failed creation is an ordinary result: `create` answers kNoHandle and every caller
// treats that as "nothing shown". Running out of the 32 handles, or of the 24 package
// records, or a package that cannot be read, stops the program.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/fx32.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace ds::sys3d {
class Scene;
}

namespace btl {

class EffectBackend;

class BattleEffect : public EffectsRunning, public BattleEffects {
public:
    static constexpr s32 kNoHandle = -1;
    static constexpr u32 kMaxLive = 32;
    static constexpr u32 kMaxPackages = 24;
    // The resident ID table and the packages every battle keeps, by archive entry.
    static constexpr u32 kResidentEntry = 533;
    static constexpr u32 kBattleEntries[3] = {154, 503, 504};
    static constexpr u32 kFinalBattleEntry = 509;
    static constexpr s32 kFinalEncounters[2] = {921, 942};

    explicit BattleEffect(EffectBackend& backend);
    ~BattleEffect() override;
    BattleEffect(const BattleEffect&) = delete;
    BattleEffect& operator=(const BattleEffect&) = delete;

    // The battle's manager while one is installed, else null.
    static BattleEffect* instance();
    static void install(BattleEffect* effects);

    void initialize(ds::sys3d::Scene* scene, s32 encounter);
    void terminate();
    void update();
    void flush();

    // The package's data; a number already recorded answers its first data.
    void* load(s32 number, bool async);
    void unload(void* data);
    // The recorded package's data, or null ("none").
    void* findPackage(s32 number) const;

    // A live handle, or kNoHandle when the effect cannot start.
    s32 create(s16 package, s16 number);
    void destroy(s32 handle);
    void destroyAll();
    void destroyAllAndUnload();

    bool isAlive(s32 handle) const override;
    bool isRunning(s32 handle) const;
    bool anyRunning() const override;
    bool isLoadPending() const;

    void setPosition(s32 handle, Fixed32 x, Fixed32 y, Fixed32 z);
    void setScale(s32 handle, Fixed32 x, Fixed32 y, Fixed32 z);
    // Turns a recorded instance about the vertical axis; false for any other handle.
    bool setRotationY(s32 handle, AngleIndex angle);

    u32 liveCount() const { return m_liveCount; }
    u32 packageCount() const { return m_packageCount; }

private:
    struct Package {
        u32 number = 0;
        void* data = nullptr;
    };
    s32 findLive(s32 handle) const;
    void removeLive(u32 index);
    void removePackage(u32 index);

    EffectBackend& m_backend;
    u32 m_live[kMaxLive] = {};
    u32 m_liveCount = 0;
    Package m_packages[kMaxPackages];
    u32 m_packageCount = 0;
};

}  // namespace btl
