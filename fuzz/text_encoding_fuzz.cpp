// Arbitrary bytes decoded in each code page and encoded again must come back
// identical, unless they hold a CP932 code with a twin: then the written
// bytes are Windows' own codes for the same text, which come back as
// themselves. The conversion between files and widgets loses no byte and
// adds nothing to the text, whatever a file holds (a file keeps the bytes
// of a twin beside its text). Decoded text must also be well formed (no
// lone surrogate), since it goes into widgets.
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
    if (platform::EncodesBack(bytes, codePage)) {
        if (back != bytes) Fail("bytes changed on the way back", bytes);
        return;
    }
    if (codePage != platform::CodePage::Cp932) Fail("a code page without twins wrote other bytes", bytes);
    if (back == bytes) Fail("bytes said to change came back", bytes);
    if (back.size() != bytes.size()) Fail("a twin was written as a code of another length", bytes);
    // A stand-in is written as its byte, which can join a neighbour's new code
    // into another character; a file holding one is never read as CP932.
    if (platform::HoldsRawBytes(text)) return;
    if (platform::Decode(back, codePage) != text) Fail("the written twin reads as other text", bytes);
    if (!platform::EncodesBack(back, codePage)) Fail("the written twin is no code Windows writes", bytes);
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
