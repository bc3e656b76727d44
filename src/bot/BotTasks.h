#pragma once

#include <memory>
#include <vector>

#include "bot/BotTask.h"

namespace bot {

// The bot's behaviours, highest priority first:
//   TapButtons       close popups, claim rewards, buy in open menus (one tap per decision)
//   FinishLevel      walk onto the way to the next level once it shows
//   DeliverDragged   take roped items to a drop point that accepts them (ropes full, nothing worth
//                    roping left nearby, or a portal part on a rope)
//   UnloadStack      carry the stack into an open garden of its type (full stack, or pen empty)
//   CollectPen       walk over the shrunk creatures in the machine's pen that a garden has room for
//   CollectCoins     walk over coins
//   ServeReception   stand on the reception's point while customers wait to pay
//   BuyPads          stand on areas for sale while there is money
//   RideBike         stand on the bike station's point while its bike is there: the free ride, and
//                    later rides (a rewarded video each) only when the options allow videos
//   UseInteractionPoints  stand on other points shown to the player (a zone's upgrade) until they fire
//   VisitUpgrades    stand on an upgrade station's point now and then, so its menu opens
//   FollowWaypoint   walk to the mission's target while its arrow is shown
//   Hunt             go near what is worth roping and stay near it: portal parts, then creatures
//                    customers wait for, then creatures a garden has room for
// What the bot may do beyond playing on money alone.
struct BotOptions {
  // Take the rides a rewarded video pays for (headless, videos pay at once: it shifts the pacing).
  bool watchAds = false;
};

std::vector<std::unique_ptr<BotTask>> DefaultTasks(const BotOptions& options = {});

}  // namespace bot
