#pragma once

#include <QString>
#include <QStringList>

// Texts about a spectrum that the engine has a part in.
namespace zarnms {

class CLibraryList;
struct SearchSettings;
class CSpectrum;
struct SpectrumLocator;

/// A stored name with its Greek letters spelled out, for logs, files and other programs.
QString ConvertNameByEngine(const QString& name);

struct HeaderParts {
    enum class Name { None, WithGreekLetters, SpelledOut };

    Name name = Name::WithGreekLetters;
    bool nominalMass = false;
    /// The CAS and registry numbers.
    bool numbers = false;
    bool formula = false;
};

/// The caption of a plot; empty for a spectrum with neither peaks nor bonds.
QString FormatSpectrumHeader(const CLibraryList& libraries, const SearchSettings& settings, const CSpectrum& spectrum,
                             HeaderParts parts);

/// The records, of TAB-separated fields, that the spectrum's comment refers to in its library.
QStringList ReadSpectrumLongText(const CSpectrum& spectrum);

/// The lines of a library spectrum's status log.
QStringList ReadSpectrumComment(const SpectrumLocator& locator);

/// The retention-index field that the spectrum's other data give; empty when they give none.
QString DeriveRetentionIndexField(const CSpectrum& spectrum);

}  // namespace zarnms
