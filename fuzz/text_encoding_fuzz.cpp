// Arbitrary bytes decoded in each code page and encoded again must come back
// identical: the conversion between files and widgets loses no byte, whatever
// a file holds. Decoded text must also be well formed (no lone surrogate),
// since it goes into widgets.
#include "platform/bytes.h"
#include "platform/text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Fail(const char* what, std::string_view bytes) {
    std::fprintf(stderr, "%s for %zu bytes:", what, bytes.size());
    for (const char b : bytes) std::fprintf(stderr, " %02x", static_cast<unsigned char>(b));
    std::fprintf(stderr, "\n");
    std::abort();
}

void CheckRoundTrip(std::string_view bytes, platform::CodePage codePage) {
    const QString text = platform::Decode(bytes, codePage);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            Fail("a lone surrogate decoded", bytes);
        }
    }
    std::string back;
    QString unencodable;
    if (!platform::Encode(text, codePage, &back, &unencodable)) Fail("decoded text does not encode", bytes);
    if (back != bytes) Fail("bytes changed on the way back", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(bytes, platform::CodePage::Utf8);
    CheckRoundTrip(bytes, platform::CodePage::Cp932);
    if (platform::ToBytes(platform::FromBytes(bytes)) != bytes) Fail("system bytes changed on the way back", bytes);
    // A code page is detected only for bytes it holds whole.
    const platform::CodePage detected = platform::DetectCodePage(bytes);
    if (platform::HoldsRawBytes(platform::Decode(bytes, detected)) && detected == platform::CodePage::Cp932)
        Fail("CP932 detected for bytes that are no CP932", bytes);
    return 0;
}
