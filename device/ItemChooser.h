#pragma once
// A modal list to choose one line from, as a service so that tests choose
// without a person. Texts are UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bresk {

class ItemChooser {
public:
    virtual ~ItemChooser() = default;
    // Shows text above items, the first one chosen; the index of the item
    // chosen, or nullopt when the list was cancelled.
    virtual std::optional<std::size_t> chooseItem(const std::string& caption,
                                                  const std::string& text,
                                                  const std::vector<std::string>& items) = 0;
};

}  // namespace bresk
