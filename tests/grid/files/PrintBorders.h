// The cell borders a print leaves on a recording printer: each is a black band of whole device pixels.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace print_testing {

struct BorderBand {
    bool vertical = false;
    int at = 0; // the line's middle: x of a vertical band, y of a horizontal one
    int from = 0;
    int to = 0;
    int width = 0; // across the line
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The bands in the order drawn; a band longer across than along is none (a fill of a cell).
inline std::vector<BorderBand> BorderBands(const std::vector<std::string>& calls) {
    static const std::regex fill("^Fill (-?\\d+),(-?\\d+)-(-?\\d+),(-?\\d+) brush=#000000");
    std::vector<BorderBand> bands;
    for (const std::string& call : calls) {
        std::smatch m;
        if (!std::regex_search(call, m, fill))
            continue;
        BorderBand b;
        b.left = std::stoi(m[1]);
        b.top = std::stoi(m[2]);
        b.right = std::stoi(m[3]);
        b.bottom = std::stoi(m[4]);
        b.vertical = b.right - b.left < b.bottom - b.top;
        b.width = b.vertical ? b.right - b.left : b.bottom - b.top;
        b.at = b.vertical ? b.left + b.width / 2 : b.top + b.width / 2;
        b.from = b.vertical ? b.top : b.left;
        b.to = b.vertical ? b.bottom : b.right;
        bands.push_back(b);
    }
    return bands;
}

} // namespace print_testing
