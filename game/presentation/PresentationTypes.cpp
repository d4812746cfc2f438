#include "engine/core/Registry.h"
#include "game/GameSetup.h"
#include "game/presentation/CopyText.h"
#include "game/presentation/EffectBehaviour.h"
#include "game/presentation/MeshCombine.h"
#include "game/presentation/ShadowScript.h"

namespace game {

void registerPresentationTypes(carrot::Registry& r) {
    r.component<EffectBehaviour>("EffectBehaviour").operation("OnGameover", &EffectBehaviour::OnGameover);
    r.component<ShadowScript>("ShadowScript").field("meshRendrer", &ShadowScript::meshRendrer);
    r.component<MeshCombine>("MeshCombine");
    r.component<CopyText>("CopyText").field("copyFrom", &CopyText::copyFrom).field("copyTo", &CopyText::copyTo);
}

}  // namespace game
