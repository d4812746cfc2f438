#include "engine/core/Registry.h"
#include "game/progress/ProgressTypes.h"
#include "game/progress/BankView.h"
#include "game/progress/CarrotBank.h"
#include "game/progress/HurdlePass.h"
#include "game/progress/MissionBoard.h"
#include "game/progress/MissionsView.h"
#include "game/progress/RunTally.h"
#include "game/progress/Shop.h"
#include "game/progress/Wardrobe.h"

namespace game {

void registerProgressTypes(carrot::Registry& r) {
    // The list gives names without values, so they can pair with the enumerators only by position:
    // a new RunStat needs its name at the matching place.
    r.enumeration<RunStat>({"Carrots", "Score", "ScoreBeforePowerUp", "Jumps", "Rolls", "Magnets", "Doublers",
                            "Shields", "Gliders", "Revives", "Runs"});
    r.enumeration<HurdleMove>({"Jump", "Roll"});
    // Only move is registered; the player, the passed flag and the kept position are filled in
    // while the game runs.
    r.component<HurdlePass>("HurdlePass").field("move", &HurdlePass::move);
    // Neither this nor BankView has settings: they work from static state, the store and their own
    // object.
    r.component<CarrotBank>("CarrotBank");
    r.component<BankView>("BankView");

    // In text, MissionBoard::draw() replaces the first {n} with the scaled target; a second one
    // would be shown as written.
    r.structure<MissionSpec>("MissionSpec")
        .field("stat", &MissionSpec::stat)
        .field("target", &MissionSpec::target)
        .field("inOneRun", &MissionSpec::inOneRun)
        .field("text", &MissionSpec::text);
    // The order of the table is the order of drawing. The board keeps pointers into this vector,
    // so changing it after start() could leave them dangling.
    r.component<MissionBoard>("MissionBoard").field("missions", &MissionBoard::missions);
    // Rows pair with mission slots by index, and rows beyond MissionBoard::kSlots are not filled.
    r.component<MissionsView>("MissionsView")
        .field("title", &MissionsView::title)
        .field("reward", &MissionsView::reward)
        .field("rows", &MissionsView::rows);

    r.structure<CharacterLook>("CharacterLook")
        .field("name", &CharacterLook::name)
        .field("price", &CharacterLook::price)
        .field("fur", &CharacterLook::fur)
        .field("ears", &CharacterLook::ears)
        .field("nose", &CharacterLook::nose)
        .field("earScale", &CharacterLook::earScale)
        .field("earTilt", &CharacterLook::earTilt);
    r.structure<HatLook>("HatLook")
        .field("name", &HatLook::name)
        .field("price", &HatLook::price)
        .field("hat", &HatLook::hat);
    r.component<Wardrobe>("Wardrobe")
        .field("characters", &Wardrobe::characters)
        .field("hats", &Wardrobe::hats)
        .field("body", &Wardrobe::body);

    using S = Shop;
    // The alias only shortens the member pointers; the registered name is still Shop.
    r.component<S>("Shop")
        .field("itemName", &S::itemName)
        .field("counter", &S::counter)
        .field("priceText", &S::priceText)
        .field("bank", &S::bank)
        .field("actionLabel", &S::actionLabel)
        .field("actionImage", &S::actionImage)
        .field("message", &S::message)
        .field("charactersTab", &S::charactersTab)
        .field("hatsTab", &S::hatsTab)
        .operation("ShopNext", &S::ShopNext)
        .operation("ShopPrev", &S::ShopPrev)
        .operation("ShopCharacters", &S::ShopCharacters)
        .operation("ShopHats", &S::ShopHats)
        .operation("ShopAction", &S::ShopAction);
}

}  // namespace game
