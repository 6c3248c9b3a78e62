// Streaming of the text model's values (stories, styles, XML elements).
#pragma once

#include "host/Stream.h"
#include "host/text/TextPrivate.h"

namespace host::text {

// Writes a text as XferText does, straight from a text that stays as it is.
inline void WriteText(IPMStream& s, const std::u16string& text) {
    std::int32_t n = static_cast<std::int32_t>(text.size());
    s.XferInt32(n);
    if (n > 0) s.XferBytes(const_cast<char16_t*>(text.data()), static_cast<std::size_t>(n) * sizeof(char16_t));
}

inline void XferText(IPMStream& s, std::u16string& text) {
    if (!s.IsReading()) {
        WriteText(s, text);
        return;
    }
    std::int32_t n = 0;
    s.XferCount(n, sizeof(char16_t));
    text.assign(static_cast<std::size_t>(n), u'\0');
    if (n > 0) s.XferBytes(text.data(), static_cast<std::size_t>(n) * sizeof(char16_t));
}

inline void XferReals(IPMStream& s, std::vector<double>& list) {
    std::int32_t n = static_cast<std::int32_t>(list.size());
    s.XferCount(n, sizeof(double));
    if (s.IsReading()) list.assign(static_cast<std::size_t>(n), 0.0);
    for (auto& v : list) s.XferReal(v);
}

// The least bytes of one attribute: key, number, text and list counts.
inline constexpr std::size_t kAttrBytes = 4 + 8 + 4 + 4;

inline void XferAttrMap(IPMStream& s, AttrMap& map) {
    std::int32_t n = static_cast<std::int32_t>(map.size());
    s.XferCount(n, kAttrBytes);
    if (s.IsReading()) {
        map.clear();
        for (std::int32_t i = 0; i < n && s.IsGood(); ++i) {
            std::uint32_t key = 0;
            AttrValue v;
            s.XferInt32(key);
            s.XferReal(v.number);
            XferText(s, v.text);
            XferReals(s, v.list);
            map[key] = std::move(v);
        }
        return;
    }
    for (auto& [key, v] : map) {
        std::uint32_t k = key;
        s.XferInt32(k);
        s.XferReal(v.number);
        XferText(s, v.text);
        XferReals(s, v.list);
    }
}

inline void XferRuns(IPMStream& s, std::vector<Run>& runs) {
    std::int32_t n = static_cast<std::int32_t>(runs.size());
    s.XferCount(n, 4 + 4 + 4);  // length, style, overrides' count
    if (s.IsReading()) runs.assign(static_cast<std::size_t>(n), Run{});
    for (auto& r : runs) {
        s.XferInt32(r.length);
        s.XferID(r.style);
        XferAttrMap(s, r.overrides);
    }
}

}  // namespace host::text
