#pragma once
// Whether items lie beyond the inventory bar's window: what the bar's arrow that way would show.
class Global;

namespace items {

bool bar_hides_below(Global& g);
bool bar_hides_above(Global& g);

}  // namespace items
