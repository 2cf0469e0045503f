// Fuzz target: the text-to-number conversions of saving on arbitrary text.
//
// Input: one control byte, then the text. Bit 0 of the control byte chooses
// how the rest is read (0: UTF-8, 1: UTF-16 in host order, unpaired
// surrogates included); the text is checked in every locale.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<QLocale> locales = orvenda::fuzzing::CheckedLocales();
    if (size == 0) {
        return 0;
    }
    const std::uint8_t control = data[0];
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const auto restSize = static_cast<qsizetype>(size - 1);
    QString text;
    if ((control & 1) == 0) {
        text = QString::fromUtf8(rest, restSize);
    } else {
        text.resize(restSize / 2);
        std::memcpy(text.data(), rest, static_cast<std::size_t>(text.size()) * 2);
    }
    for (const QLocale& locale : locales) {
        const QString problem = orvenda::fuzzing::CheckNumberText(text, locale);
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "number text check failed (%s): %s\n", qPrintable(locale.name()),
                         qPrintable(problem));
            std::abort();
        }
    }
    return 0;
}
