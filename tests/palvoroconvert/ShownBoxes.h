#pragma once
// Collects the message boxes an export shows instead of showing them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/MessageBoxes.h"

namespace Testing {

// Every box shown while it lives, as "caption: text".
class TBoxes {
public:
    TBoxes()
    {
        MPrevious = MessageBoxes::SetMessageBoxHandler([this](const std::string& Text, const std::string& Caption,
                                                              std::uint32_t) {
            Shown.push_back(Caption + ": " + Text);
            return MessageBoxes::IdOk;
        });
    }
    ~TBoxes() { MessageBoxes::SetMessageBoxHandler(MPrevious); }
    TBoxes(const TBoxes&) = delete;
    TBoxes& operator=(const TBoxes&) = delete;
    std::vector<std::string> Shown;

private:
    MessageBoxes::TMessageBoxHandler MPrevious;
};

} // namespace Testing
