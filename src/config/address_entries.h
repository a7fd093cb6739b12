// Actions of the address keywords: Address, Aka and Point add a node
// address; Zone, Boss and PrivateNet set the zone and net they rely on.
#pragma once

#include <string_view>

#include "config/keyword.h"

namespace tolv {

// Zone: the default zone for address lines written without one; a zero
// zone is warned about and used all the same.
void zone_action(KeywordContext& context, std::string_view value);

// Boss: the private net from the boss's net, when it scans as nonzero.
void boss_action(KeywordContext& context, std::string_view value);

void private_net_action(KeywordContext& context, std::string_view value);

// zone:net/node.point or net/node.point. A rejected line changes nothing;
// an accepted line beyond the last slot is warned about and ignored.
void add_address_line(KeywordContext& context, std::string_view value);

}  // namespace tolv
