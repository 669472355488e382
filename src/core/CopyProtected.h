#pragma once

// Base of every object that must never be copied (files, block managers, parsers, ...).
class TCopyProtected {
public:
    TCopyProtected() = default;
    virtual ~TCopyProtected() = default;
    TCopyProtected(const TCopyProtected&) = delete;
    TCopyProtected& operator=(const TCopyProtected&) = delete;
};
