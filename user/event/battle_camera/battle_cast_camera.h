// The event camera a battle's scene runs with (installed as the battle cast's camera maker).
#pragma once

namespace btl {
class BattleCastCamera;
}

namespace evt {

btl::BattleCastCamera* evtMakeBattleCastCamera();

}  // namespace evt
