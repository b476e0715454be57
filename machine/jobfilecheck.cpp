#include "machine/jobfilecheck.h"

#include <QFile>

#include <cctype>
#include <vector>

namespace {

// The words of one line, as far as the check needs them.
struct LineWords {
    bool motion = false;   // G0, G1, G2 or G3
    bool sWord = false;
    bool m3 = false, m4 = false;
    bool houseOnly = false;  // M106, M107, M0
    bool z = false;
    bool dollar = false;
};

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

// The integer a code's text names ("01" is 1); -1 for a fraction or no digits.
int Code(const char *text, int size)
{
    int value = 0, digits = 0;
    for (int i = 0; i < size; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return c == '.' && i + 1 == size ? value : -1;
        value = value * 10 + (c - '0');
        if (++digits > 6)
            return -1;
    }
    return digits > 0 ? value : -1;
}

// `text` is scratch room, kept from line to line.
LineWords ReadWords(const char *line, int size, std::vector<char> &text)
{
    // Without comments and spaces, in upper case.
    text.clear();
    bool inParen = false;
    for (int i = 0; i < size; ++i) {
        const char c = line[i];
        if (inParen) {
            inParen = c != ')';
            continue;
        }
        if (c == ';')
            break;
        if (c == '(') {
            inParen = true;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            text.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    }
    LineWords w;
    if (!text.empty() && text[0] == '$') {
        w.dollar = true;
        return w;
    }
    for (std::size_t i = 0; i < text.size();) {
        const char letter = text[i++];
        const std::size_t start = i;
        while (i < text.size() && IsNumberChar(text[i]))
            ++i;
        const int code = Code(text.data() + start, int(i - start));
        if (letter == 'G')
            w.motion = w.motion || (code >= 0 && code <= 3);
        else if (letter == 'S')
            w.sWord = true;
        else if (letter == 'Z')
            w.z = true;
        else if (letter == 'M') {
            w.m3 = w.m3 || code == 3;
            w.m4 = w.m4 || code == 4;
            w.houseOnly = w.houseOnly || code == 106 || code == 107 || code == 0;
        }
    }
    return w;
}

void Note(JobFileFacts &facts, qint64 number, const char *line, int size, std::vector<char> &scratch)
{
    const LineWords w = ReadWords(line, size, scratch);
    const auto text = [&] { return QString::fromLatin1(line, size).trimmed(); };
    if (w.houseOnly && facts.houseLine == 0) {
        facts.houseLine = number;
        facts.houseText = text();
    }
    const bool grblOnly = w.dollar || (w.sWord && (w.motion || w.m3 || w.m4));
    if (grblOnly && facts.grblLine == 0) {
        facts.grblLine = number;
        facts.grblText = text();
    }
    facts.dynamicLaser = facts.dynamicLaser || w.m4;
    facts.constantSpindle = facts.constantSpindle || w.m3;
    facts.zWords = facts.zWords || w.z;
}

} // namespace

JobFileFacts CheckJobFile(const QString &path, const std::atomic<bool> &stop)
{
    JobFileFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    facts.readable = true;
    constexpr qint64 kBlock = 1 << 20;
    QByteArray carry;
    qint64 number = 0;
    std::vector<char> scratch;
    while (!stop.load(std::memory_order_relaxed)) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty())
            break;
        const QByteArray data = carry + block;
        int start = 0;
        for (int end = data.indexOf('\n'); end >= 0; end = data.indexOf('\n', start)) {
            Note(facts, ++number, data.constData() + start, end - start, scratch);
            start = end + 1;
        }
        carry = data.mid(start);
    }
    if (!carry.isEmpty())
        Note(facts, ++number, carry.constData(), carry.size(), scratch);
    return facts;
}
