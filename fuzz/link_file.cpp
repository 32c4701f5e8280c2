// The link file's reader on arbitrary bytes: nothing crashes or hangs; a refusal is a reason in
// the user's words whose quotes of the file's own text are short, hold no control or direction
// character and are UTF-8; a file accepted holds no text its box would not take and no receiver
// name that is not clean, is written back and read again to the same inputs, and what it writes
// is within the size the reader takes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/check.h"
#include "link/format/linkformat.h"
#include "numtext/quote.h"

namespace {

using Fuzz::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const auto read = Link::parseLinkFile(bytes);
    if (const auto *error = std::get_if<Link::FormatError>(&read)) {
        require(!error->reason.empty(), "a refusal gives its reason", bytes);
        require(error->reason.size() < 600, "a reason is short, whatever the file", bytes);
        require(NumText::showsPlainly(error->reason), "a reason reads plainly", bytes);
        return 0;
    }
    const Link::LinkFile &file = std::get<Link::LinkFile>(read);
    require(!Link::tooLongToKeep(file), "every text fits its box", bytes);
    for (const Link::Receiver &receiver : file.reliability.customReceivers) {
        require(NumText::cleanedName(receiver.name) == receiver.name, "names are clean", bytes);
        for (const Link::ReceiverRate &rate : receiver.rates)
            require(NumText::cleanedName(rate.name) == rate.name, "rates' names are clean", bytes);
    }
    const std::string written = Link::toJson(file);
    require(written.size() <= Link::linkFileMaxBytes, "what is written can be read", bytes);
    const auto again = Link::parseLinkFile(written);
    require(std::holds_alternative<Link::LinkFile>(again), "what is written is accepted", written);
    require(std::get<Link::LinkFile>(again) == file, "the round trip keeps every input", written);
    return 0;
}
