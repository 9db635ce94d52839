// What the item and magic pages do with the field's 3D scene while they are current: the
// stage's textures make room for the party's models on entry and the scene draws before the
// 2D layers; on leaving, the field's textures are uploaded again and the order restored.
#pragma once

namespace world {

// Entry: the stage's texture memory released, the 3D scene drawn first.
void mssPageSceneEnter();
// Exit: the scene drawn after the 2D layers again; character and stage texture memory
// released and uploaded again.
void mssPageSceneLeave();

}  // namespace world
