// "a, b or c": a text of each row of a table, for a message or a help line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kd::batch {

template <typename Row, typename TextOf>
std::string Listed(std::span<const Row> rows, TextOf textOf, std::string_view between = ", ",
                   std::string_view beforeLast = " or ") {
  std::string listed;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) listed += i + 1 == rows.size() ? beforeLast : between;
    listed += textOf(rows[i]);
  }
  return listed;
}

}  // namespace kd::batch
