// The dispatch table: every command on a menu row has exactly one route, and
// every route belongs to a row, so that a new command cannot fall through.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/dispatch.h"
#include "app/menu_tables.h"

namespace kd {
namespace {

TEST(Dispatch, EachCommandOfTheMenusHasOneRouteAndEachRouteARow) {
  std::set<CommandId> onRows;
  for (const Menu& menu : ProgramMenus())
    for (const MenuRow& row : menu.Rows)
      if (row.Command != IdOf(Command::None)) onRows.insert(row.Command);
  const auto routes = CommandRoutes();
  for (const CommandId command : onRows) {
    const auto count = std::count_if(routes.begin(), routes.end(),
                                     [&](const CommandRoute& route) { return IdOf(route.Which) == command; });
    EXPECT_EQ(count, 1) << "command " << int(command);
  }
  for (const CommandRoute& route : routes) {
    EXPECT_TRUE(onRows.count(IdOf(route.Which))) << "route of command " << int(IdOf(route.Which));
    EXPECT_NE(route.Handle, nullptr);
  }
}

}  // namespace
}  // namespace kd
