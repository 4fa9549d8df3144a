/*
 * Turns text into CR LF lines in one code page, and stored bytes back into LF lines. The writer
 * gathers all output in bytes_: writeText and writeLine build a line in the reused line_ and pass
 * it to write, which turns each LF into CR LF. The reader cleans its input once, in the
 * constructor. readLine then moves pos_ through data_ one LF at a time.
 */
#include "platform/text_stream.h"

namespace platform {

TextWriter::TextWriter(CodePage codePage) : codePage_(codePage) {
    if (codePage_ == CodePage::Utf8WithMark) bytes_ = kByteOrderMark;
}

void TextWriter::write(std::string_view text) {
    bytes_.reserve(bytes_.size() + text.size() + 8);
    // Each pass copies the text before the next LF, adds CR LF, then drops that part with its LF,
    // so "a\nb" gives "a\r\nb".
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        bytes_.append(text.substr(0, end)).append("\r\n");
    }
    bytes_.append(text);
}

void TextWriter::writeText(QStringView text) { writeLine({}, text, {}); }

void TextWriter::writeLine(std::string_view head, QStringView text, std::string_view tail, std::string_view cp932Bytes) {
    // The whole line is dropped, and a Ctrl-Z is remembered only when no other character was
    // remembered before it.
    if (text.contains(QChar(0x1A))) {
        if (unencodable_.isEmpty()) unencodable_ = QString(QChar(0x1A));
        return;
    }
    line_.assign(head);
    QString unencodable;
    if (codePage_ == CodePage::Cp932 && !cp932Bytes.empty() && Decode(cp932Bytes, CodePage::Cp932) == text) {
        line_.append(cp932Bytes);
    } else if (!Encode(text, codePage_, &line_, &unencodable)) {
        if (unencodable_.isEmpty()) unencodable_ = unencodable;
        return;
    }
    line_.append(tail);
    write(line_);
}

TextReader::TextReader(std::string_view raw) {
    // Ctrl-Z marks the end of the data, as text mode reads it.
    if (const std::size_t eof = raw.find('\x1A'); eof != std::string_view::npos) raw = raw.substr(0, eof);
    data_.reserve(raw.size());
    // Every CR goes, not only one before an LF, so "a\rb" reads as "ab".
    for (std::size_t cr; (cr = raw.find('\r')) != std::string_view::npos; raw.remove_prefix(cr + 1)) {
        data_.append(raw.substr(0, cr));
    }
    data_.append(raw);
    // CR and LF are no part of a character in either code page, so the lines
    // decode alone as they would together.
    if (data_.starts_with(kByteOrderMark)) {
        data_.erase(0, std::char_traits<char>::length(kByteOrderMark));
        codePage_ = CodePage::Utf8WithMark;
    } else {
        codePage_ = DetectCodePage(data_);
    }
}

bool TextReader::readLine(std::string& line) {
    if (atEnd()) return false;
    const std::size_t end = data_.find('\n', pos_);
    if (end == std::string::npos) {
        line.assign(data_, pos_, std::string::npos);
        pos_ = data_.size();
    } else {
        line.assign(data_, pos_, end - pos_);
        pos_ = end + 1;
    }
    return true;
}

}  // namespace platform
