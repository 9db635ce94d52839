// The hooks through which lower layers of the game reach higher ones: every one is
// installed here, before the start-up steps run.
#pragma once

void gmInstallHooks();
