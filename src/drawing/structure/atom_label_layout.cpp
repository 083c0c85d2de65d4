/*
 * Lays out an atom's label around the atom's position, so that its bonds meet the element symbol
 * and not the hydrogens. The directions of the bonds first decide which way round the label is
 * written, as OH or HO. If bonds leave on both sides, the hydrogens may move to a row above or
 * below the symbol. The constructor fixes the text pieces, their bounds and the clearing that
 * bonds keep out of, all relative to the atom, and Draw only paints the pieces.
 */
#include "drawing/structure/atom_label_layout.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "drawing/painting.h"

namespace zarnms {
namespace {

/// A bond this many times steeper than it is wide counts as vertical.
constexpr double verticalSlope = 9;
/// In descents: the gap between a symbol and the hydrogens stacked on it, wider where their count stands between.
constexpr double stackedGap = 0.6;
constexpr double stackedGapAboveCount = 1.4;
/// In cap heights: how far bonds stop short of a label beside it, and above or below it.
constexpr double clearingBeside = 0.125;
constexpr double clearingAbove = 0.25;

// One group in its two spellings, named for the side where the bond arrives.
struct Group {
    QStringView bondAtLeft;
    QStringView bondAtRight;
};
// These are looked up before the general rule of TurnGroup, which would make HCOO of COOH and
// leave CHO as it is.
constexpr Group turnedGroups[]{{u"OH", u"HO"},     {u"SH", u"HS"},     {u"NH", u"HN"},   {u"NH2", u"H2N"},
                               {u"SiH3", u"H3Si"}, {u"CH3", u"H3C"},   {u"NO2", u"O2N"}, {u"CH2", u"H2C"},
                               {u"COOH", u"HOOC"}, {u"CO2H", u"HO2C"}, {u"CHO", u"OHC"}};

// The index of the first charge character, or the length of the text when there is none.
qsizetype ChargeStart(const QString& text) {
    return std::ranges::find_if(text, [](QChar character) { return chargeCharacters.contains(character); }) -
           text.begin();
}

// Writes a group so that the atom that bonds lead to is nearest to them. Without a clear side it
// uses the spelling for bonds at the left, so HO becomes OH. Case is ignored in the lookup, and
// the result has the case of the table.
QString TurnGroup(const QString& text, BondSide side) {
    const bool fromRight = side == BondSide::Right;
    for (const auto& [atLeft, atRight] : turnedGroups) {
        if (text.compare(fromRight ? atLeft : atRight, Qt::CaseInsensitive) == 0) {
            return (fromRight ? atRight : atLeft).toString();
        }
    }
    // For groups outside the table, the hydrogens move to the front: PH2 becomes H2P. The search
    // skips the first character, so a label that already starts with its hydrogens is not turned
    // by them.
    const qsizetype hydrogen = text.indexOf(u'H', 1);
    if (fromRight && hydrogen > 0 && (hydrogen == text.size() - 1 || text[hydrogen + 1].isDigit())) {
        return text.sliced(hydrogen) + text.first(hydrogen);
    }
    return text;
}

/// The start and end of the element symbol that the bonds lead to.
std::pair<qsizetype, qsizetype> FindSymbol(const QString& text, BondSide side) {
    const qsizetype end = ChargeStart(text);
    std::optional<qsizetype> start;
    for (qsizetype i = 0; i < end; ++i) {
        // With bonds at the right the last capital counts, as the O of HO; otherwise the first
        // does, as the O of OH.
        if (text[i].isUpper() && (!start || side == BondSide::Right)) {
            start = i;
        }
    }
    if (!start) {
        return {0, text.size()};
    }
    // A lower-case letter belongs to the symbol, so Cl gives two characters. Without any capital
    // the whole text above stands for the symbol.
    return {*start, *start + (*start + 1 < end && text[*start + 1].isLower() ? 2 : 1)};
}

/// 1 or -1 when the hydrogens of an atom in a chain or ring belong below or above it; 0 when they stay beside it.
int StackingOf(std::span<const QPointF> bonds) {
    const auto all = [&](auto holds) { return std::ranges::all_of(bonds, holds); };
    const auto leadsRight = [](QPointF bond) { return bond.x() * verticalSlope > std::abs(bond.y()); };
    // With no bond to the right, which includes an atom without bonds, that side is free for the
    // hydrogens.
    if (std::ranges::none_of(bonds, leadsRight)) {
        return 0;
    }
    // Here y grows downwards, so this holds when no bond goes down steeply. Bonds to (-10, -6) and
    // (10, -6) leave the space below free and give 1; with both y positive the result is -1.
    if (all([](QPointF bond) { return bond.y() * 2 < std::abs(bond.x()); })) {
        return 1;
    }
    return all([](QPointF bond) { return -bond.y() * 2 < std::abs(bond.x()); }) ? -1 : 0;
}

}  // namespace

// Nearly vertical bonds do not count, since they clear the text on either side: (1, -9) still
// counts as right, (1, -10) does not. Bonds on both sides, or none that count, give Neither.
BondSide SideOfBonds(std::span<const QPointF> bonds) {
    bool left = false;
    bool right = false;
    for (const QPointF bond : bonds) {
        if (std::abs(bond.x()) * verticalSlope >= std::abs(bond.y())) {
            (bond.x() < 0 ? left : right) = true;
        }
    }
    return left == right ? BondSide::Neither : left ? BondSide::Left : BondSide::Right;
}

// Drops a leading ^ and keeps the charge out of the turning, so that it stays at the end: NH3+
// with bonds at the right becomes H3N+.
QString TurnAtomLabel(const QString& text, BondSide side) {
    const QString label = text.startsWith(u'^') ? text.sliced(1) : text;
    const qsizetype charge = ChargeStart(label);
    return TurnGroup(label.first(charge), side) + label.sliced(charge);
}

AtomLabelLayout::AtomLabelLayout(const QPainter& painter, const QString& text, std::span<const QPointF> bonds) {
    const QFontMetricsF metrics = MetricsOn(painter, painter.font());
    const double capHeight = metrics.capHeight();
    const double shift = metrics.descent();
    const auto add = [&](const QString& piece, std::pair<qsizetype, qsizetype> symbol, double row) {
        const FormulaText formula(painter, painter.font(), piece, shift);
        // Puts the middle of the symbol at x = 0. In HO with letters 10 wide, the O runs from 10
        // to 20, so the text starts at -15 and the O spans -5 to 5.
        const double left = -(formula.WidthOfFirst(symbol.first) + formula.WidthOfFirst(symbol.second)) / 2;
        pieces.push_back({formula, {left, row + capHeight / 2}});
        const QRectF capitals(left, row - capHeight / 2, formula.Width(), capHeight);
        // The bounds get a descent above and below for raised and lowered characters, while the
        // returned rectangle covers just the capitals.
        bounds |= capitals.adjusted(0, -shift, 0, shift);
        return capitals;
    };

    // Water and the hydrogen halides are written with their hydrogens first.
    static const QRegularExpression hydrogenFirst(R"(^(O|S|F|Cl|Br|I)H\d*$)");
    // An atom without bonds is treated as if they came from the right, which turns OH2 into H2O
    // and ClH into HCl.
    const BondSide side = bonds.empty() && hydrogenFirst.match(text).hasMatch() ? BondSide::Right : SideOfBonds(bonds);
    const QString label = TurnAtomLabel(text, side);
    static const QRegularExpression hydride(R"(^([A-Z][a-z]?)(H\d*)([-+^.:].*)?$)");
    const QRegularExpressionMatch parts = hydride.match(label);
    // Only a single element with hydrogens and perhaps a charge can be stacked, and only when
    // neither side is free of bonds.
    const int stacking = side == BondSide::Neither && parts.hasMatch() ? StackingOf(bonds) : 0;
    if (stacking != 0) {
        // The charge stays in the symbol's row. The stacked hydrogens add nothing to the clearing,
        // as they stand where no bond leads.
        clearing = add(parts.captured(1) + parts.captured(3), {0, parts.capturedLength(1)}, 0);
        // When the hydrogens are above, their lowered count hangs into the gap and needs more
        // room.
        const bool subscriptBetween = stacking < 0 && parts.capturedLength(2) > 1;
        // The H itself, without its count, is centred on the symbol. With a cap height of 10 and a
        // descent of 3, the rows are 11.8 apart, or 14.2 with a count between them.
        add(parts.captured(2), {0, 1},
            stacking * (capHeight + shift * (subscriptBetween ? stackedGapAboveCount : stackedGap)));
    } else {
        clearing = add(label, FindSymbol(label, side), 0);
    }
    // A cap height of 8 keeps bonds 1 away at the sides and 2 above and below.
    clearing.adjust(-capHeight * clearingBeside, -capHeight * clearingAbove, capHeight * clearingBeside,
                    capHeight * clearingAbove);
}

// The origins are relative to the atom, so the painter must have its own origin there.
void AtomLabelLayout::Draw(QPainter& painter) const {
    for (const Piece& piece : pieces) {
        piece.text.Draw(painter, piece.origin);
    }
}

}  // namespace zarnms
