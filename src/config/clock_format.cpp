/*
 * Checks a clock format against a fixed set of conversions and renders a time with it; rendering
 * does no checking of its own, so a format has to pass the check first.
 */
#include "config/clock_format.h"

#include <cstring>

std::string clock_format_problem(const std::string& format) {
    if (format.empty()) return "is empty; the clock would show nothing";
    if (format.size() > kMaxClockFormat)
        return "is " + std::to_string(format.size()) + " characters long; a clock format holds at most " +
               std::to_string(kMaxClockFormat);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 == format.size()) return "ends in a lone %; %% writes a percent sign";
        // Stepping over the conversion here consumes the pair whole: in "%%H" the second % does
        // not start a new conversion and H is plain text.
        const char conversion = format[++i];
        // strchr also finds the terminating zero, so a zero byte inside the format has to be ruled
        // out first.
        if (conversion == '\0' || !std::strchr(kClockConversions, conversion)) {
            std::string known;
            for (const char* c = kClockConversions; *c; ++c) known += std::string(known.empty() ? "%" : " %") + *c;
            return std::string("holds %") + conversion + ", which the clock does not know; it knows " + known;
        }
    }
    return {};
}

std::string format_clock(const std::string& format, const std::tm& time) {
    char text[128];
    // The format is the skin's, checked by clock_format_problem when the skin was read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const std::size_t length = std::strftime(text, sizeof text, format.c_str(), &time);
#pragma GCC diagnostic pop
    // When the result does not fit, strftime returns 0 and leaves the buffer unspecified, so the
    // length decides the text, not the buffer's contents.
    return std::string(text, length);
}
