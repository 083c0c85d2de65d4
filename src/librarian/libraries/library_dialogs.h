#pragma once

#include <QString>

#include <optional>

#include "common/engine_client/search_settings.h"

class QComboBox;
class QWidget;

// The dialogs in which the user names a library. Each gives nothing after Cancel.
namespace zarnms {

class CLibraryList;
class CSearchEngine;
class Fields;

enum class TargetPurpose { Copy, Move, Save };

/// A library for spectra to go into. A new name is created first; when that fails, the user has been told.
[[nodiscard]] std::optional<QString> PickTargetLibrary(QWidget* parent, CSearchEngine& engine, TargetPurpose purpose);

[[nodiscard]] std::optional<QString> PickLibraryToDelete(QWidget* parent, const CLibraryList& libraries);

/// A name that no library has yet.
[[nodiscard]] std::optional<QString> AskNewLibraryName(QWidget* parent, const CLibraryList& libraries);

/// The next choice of a library for spectra to go into starts at this one, as it starts at the one chosen last: a
/// library just made is where the user means to put spectra, not the first of the list.
void OfferAsNextTarget(const QString& name);

/// The choice of the column type for retention indexes that state none.
QComboBox* RiTypeBox(Fields& fields, UnspecifiedRi& type);

}  // namespace zarnms
