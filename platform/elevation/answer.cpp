#include "platform/elevation/answer.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace Platform::Grid {

namespace {

    constexpr std::array<std::pair<Refusal, std::string_view>, 12> refusalWords { {
        { Refusal::Gone, "gone" },
        { Refusal::Folder, "folder" },
        { Refusal::Special, "special" },
        { Refusal::Unreadable, "unreadable" },
        { Refusal::NoPlace, "noplace" },
        { Refusal::NotLatLon, "notlatlon" },
        { Refusal::Bands, "bands" },
        { Refusal::CellType, "celltype" },
        { Refusal::TooLarge, "toolarge" },
        { Refusal::Blocks, "blocks" },
        { Refusal::ReadError, "readerror" },
        { Refusal::WriteError, "writeerror" },
    } };

    constexpr std::size_t longestDetail = 300;

    template <typename Number> void append(std::string &line, Number value)
    {
        std::array<char, 32> digits {};
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + digits.size(), value);
        line += ' ';
        if (error == std::errc())
            line.append(digits.data(), end);
    }

    template <typename Number> bool parse(std::string_view word, Number &value)
    {
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc() && end == word.data() + word.size();
    }

    std::vector<std::string_view> words(std::string_view line, std::size_t most)
    {
        std::vector<std::string_view> found;
        while (!line.empty() && found.size() < most) {
            const std::size_t space = line.find(' ');
            found.push_back(line.substr(0, space));
            line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        }
        if (!line.empty())
            found.push_back(line);
        return found;
    }

} // namespace

std::string answerLine(const Answer &answer)
{
    std::string line;
    if (const auto *layout = std::get_if<Layout>(&answer)) {
        line = "tile";
        append(line, layout->width);
        append(line, layout->height);
        append(line, layout->west);
        append(line, layout->north);
        append(line, layout->dx);
        append(line, layout->dy);
    } else {
        const Refused &refused = std::get<Refused>(answer);
        line = "refused ";
        for (const auto &[why, word] : refusalWords) {
            if (why == refused.why)
                line += word;
        }
        line += ' ';
        for (const char c : refused.detail.substr(0, longestDetail))
            line += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return line + '\n';
}

std::optional<Answer> readAnswer(std::string_view line)
{
    if (line.size() > longestAnswer)
        return std::nullopt;
    const std::vector<std::string_view> parts = words(line, 6);
    if (parts.size() == 7 && parts[0] == "tile") {
        Layout layout;
        if (parse(parts[1], layout.width) && parse(parts[2], layout.height)
            && parse(parts[3], layout.west) && parse(parts[4], layout.north)
            && parse(parts[5], layout.dx) && parse(parts[6], layout.dy)) {
            return layout;
        }
        return std::nullopt;
    }
    if (parts.size() >= 2 && parts[0] == "refused") {
        const std::vector<std::string_view> refusal = words(line, 2);
        for (const auto &[why, word] : refusalWords) {
            if (word == refusal[1])
                return Refused { why, std::string(refusal.size() > 2 ? refusal[2] : "") };
        }
    }
    return std::nullopt;
}

} // namespace Platform::Grid
