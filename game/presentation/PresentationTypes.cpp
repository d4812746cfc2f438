#include "engine/core/Registry.h"
#include "game/presentation/PresentationTypes.h"
#include "game/presentation/CameraStartAnim.h"
#include "game/presentation/CopyText.h"
#include "game/presentation/CurvedController.h"
#include "game/presentation/EffectBehaviour.h"
#include "game/presentation/MeshCombine.h"
#include "game/presentation/ShadowScript.h"
#include "game/presentation/SmoothFollow.h"
#include "game/presentation/SmoothFollowOrigna.h"

namespace game {

void registerPresentationTypes(carrot::Registry& r) {
    r.component<EffectBehaviour>("EffectBehaviour").operation("OnGameover", &EffectBehaviour::OnGameover);
    // start() replaces whatever this field was given with the renderer found on the same object.
    r.component<ShadowScript>("ShadowScript").field("meshRendrer", &ShadowScript::meshRendrer);
    r.component<MeshCombine>("MeshCombine");
    r.component<CopyText>("CopyText").field("copyFrom", &CopyText::copyFrom).field("copyTo", &CopyText::copyTo);
    r.component<CameraStartAnim>("CameraStartAnim")
        .operation("RunBunny", &CameraStartAnim::RunBunny)
        .operation("ActiveCamera", &CameraStartAnim::ActiveCamera);
    // hei and startGame are left out because they are working state: start() and lateUpdate() set
    // them before they are used.
    r.component<SmoothFollow>("SmoothFollow")
        .field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .operation("ResetValue", &SmoothFollow::ResetValue);
    r.component<SmoothFollowOrigna>("SmoothFollowOrigna")
        .field("target", &SmoothFollowOrigna::target)
        .field("distance", &SmoothFollowOrigna::distance)
        .field("height", &SmoothFollowOrigna::height)
        .field("heightDamping", &SmoothFollowOrigna::heightDamping);
    r.component<CurvedController>("CurvedController");
}

}  // namespace game
