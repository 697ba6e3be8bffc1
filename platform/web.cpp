/*
 * Decides whether an address may be requested and makes reply bodies fit for a log line.
 * web_address_problem checks the characters, then the scheme, then cuts out the host; https needs
 * no more than a host, while plain http must also name this machine. Its result is the reason for
 * a refusal, so an empty optional means the address may be used.
 */
#include "platform/web.h"

#include <algorithm>
#include <cctype>

namespace grim {

namespace {

// Only s is folded, so the prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool is_loopback_v4(std::string_view host) {
    // Four decimal parts of at most three digits, each up to 255, the first 127.
    int parts = 0, value = 0, digits = 0, first = -1;
    // The loop runs one step past the end so that the last part is closed like those before a dot.
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            // An empty part fails here, so "127..0.1" and a trailing dot are refused.
            if (digits == 0 || value > 255) return false;
            if (parts == 0) first = value;
            ++parts;
            value = 0;
            digits = 0;
            continue;
        }
        // The three-digit cap also keeps value at 999 or less, so it cannot overflow.
        if (host[i] < '0' || host[i] > '9' || ++digits > 3) return false;
        value = value * 10 + (host[i] - '0');
    }
    return parts == 4 && first == 127;
}

}  // namespace

std::optional<std::string> web_address_problem(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return "the address holds a space, a control character or a non-ASCII byte";
    bool https = false;
    std::string_view rest;
    if (starts_with_nocase(url, "https://")) {
        https = true;
        rest = url.substr(8);
    } else if (starts_with_nocase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return "the address must start with https:// (or http:// to this machine)";
    }
    // The authority ends at the first /, ? or #, so an @ or a colon later in the address plays no
    // part in the host check.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "the address must not hold a user name or password";
    std::string_view host = authority;
    // A bracketed host holds colons of its own, so the port is looked for after the ]. The
    // brackets stay on, to match "[::1]" below.
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return "the address has an unclosed [ in its host";
        const std::string_view port = host.substr(close + 1);
        if (!port.empty() && port.front() != ':') return "the address has text after its host";
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "the address has no host";
    if (https) return std::nullopt;
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "localhost" || lower == "[::1]" || is_loopback_v4(lower)) return std::nullopt;
    return "plain http is allowed only to this machine (127.0.0.1, localhost, [::1]); use https";
}

std::string web_log_text(std::string_view body, std::size_t limit) {
    std::string out;
    const std::size_t n = std::min(body.size(), limit);
    out.reserve(n + 4);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    if (body.size() > limit) out += "...";
    return out;
}

}  // namespace grim
