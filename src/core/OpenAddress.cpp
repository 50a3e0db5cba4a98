#include "core/OpenAddress.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace ch {

std::string printableAddress(const std::string& address) {
    std::string out;
    for (unsigned char c : address) {
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool isOpenableAddress(const std::string& address, std::string& error) {
    std::string shown(1, '"');
    shown += printableAddress(address);
    shown += '"';
    size_t sep = address.find("://");
    std::string scheme = sep == std::string::npos ? "" : address.substr(0, sep);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        error = shown + ": not an http, https or market address";
        return false;
    }
    std::string rest = address.substr(sep + 3);
    bool needsHost = scheme != "market";
    if (rest.empty() || (needsHost && std::strchr("/?#", rest[0]))) {
        error = shown + ": nothing after the scheme";
        return false;
    }
    for (size_t i = 0; i < address.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(address[i]);
        if (c <= 0x20 || c >= 0x7f) {
            error = shown + ": blank, control or non-ASCII character at position " + std::to_string(i + 1);
            return false;
        }
    }
    return true;
}

}  // namespace ch
