#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zarnms {

/// An accurate-mass peak. It is kept as text, so that it is shown and exported with the digits it came with.
struct AnnotatedPeak {
    /// The intensity of a trace peak, whose abundance is 0.
    static constexpr QLatin1String traceIntensity{"Tr"};

    QString mz;
    QString intensity;
    QString annotation;
    /// Null when there is none; see `FlagOf`.
    QChar flag;

    /// The character after the first TAB of an annotation, or null.
    static QChar FlagOf(QStringView annotation);

    /// The number that the text begins with; 0 for unreadable text such as "Tr".
    double MzValue() const;
    double IntensityValue() const;

    bool operator==(const AnnotatedPeak&) const = default;
};

/// The accurate peaks of a spectrum, each with its texts as they came, in one buffer for the whole spectrum: a list of
/// peaks, each with three strings of its own, took ten times the size of the file that it was read from.
///
/// It reads as a sequence of `AnnotatedPeak` values, made when asked for; a change goes through the list. The flag of a
/// peak is always the one of its annotation (`AnnotatedPeak::FlagOf`).
class AnnotatedPeakList {
public:
    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = AnnotatedPeak;
        using difference_type = std::ptrdiff_t;
        /// Const, so that an assignment to a peak, which would change nothing, does not compile.
        using reference = const AnnotatedPeak;

        struct Arrow {
            AnnotatedPeak peak;
            const AnnotatedPeak* operator->() const { return &peak; }
        };

        const_iterator() = default;

        reference operator*() const { return (*list)[index]; }
        Arrow operator->() const { return {**this}; }
        reference operator[](difference_type offset) const { return *(*this + offset); }

        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
        const_iterator& operator+=(difference_type offset) {
            index += offset;
            return *this;
        }
        const_iterator& operator-=(difference_type offset) { return *this += -offset; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.index - b.index; }

        bool operator==(const const_iterator& other) const { return index == other.index; }
        std::strong_ordering operator<=>(const const_iterator& other) const { return index <=> other.index; }

        std::size_t Index() const { return static_cast<std::size_t>(index); }

    private:
        friend class AnnotatedPeakList;
        const_iterator(const AnnotatedPeakList* list, difference_type index) : list(list), index(index) {}

        const AnnotatedPeakList* list = nullptr;
        difference_type index = 0;
    };
    using iterator = const_iterator;
    using value_type = AnnotatedPeak;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const AnnotatedPeak;
    using const_reference = const AnnotatedPeak;

    AnnotatedPeakList() = default;
    AnnotatedPeakList(std::initializer_list<AnnotatedPeak> peaks) : AnnotatedPeakList(std::span(peaks)) {}
    AnnotatedPeakList(const std::vector<AnnotatedPeak>& peaks) : AnnotatedPeakList(std::span(peaks)) {}
    explicit AnnotatedPeakList(std::span<const AnnotatedPeak> peaks);

    std::size_t size() const { return bounds.size(); }
    bool empty() const { return bounds.empty(); }

    AnnotatedPeak operator[](std::size_t index) const;
    /// Throws `std::out_of_range` past the end.
    AnnotatedPeak at(std::size_t index) const;
    AnnotatedPeak front() const { return (*this)[0]; }
    AnnotatedPeak back() const { return (*this)[size() - 1]; }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, static_cast<difference_type>(size())}; }

    std::vector<AnnotatedPeak> ToVector() const { return {begin(), end()}; }

    /// For building a list of known length without spare room.
    void reserve(std::size_t peakCount, std::size_t textLength);
    void push_back(const AnnotatedPeak& peak);
    void assign(std::size_t count, const AnnotatedPeak& peak);
    void clear() { *this = {}; }

    /// Each returns where the peak that it put or the one after those removed now is.
    const_iterator insert(const_iterator position, const AnnotatedPeak& peak);
    const_iterator Replace(const_iterator position, const AnnotatedPeak& peak);
    const_iterator erase(const_iterator position);

    bool operator==(const AnnotatedPeakList& other) const;

private:
    /// Where the texts of a peak end in `text`, in characters; each begins where the one before it ends.
    struct Bounds {
        std::uint32_t mzEnd = 0;
        std::uint32_t intensityEnd = 0;
        std::uint32_t end = 0;

        bool operator==(const Bounds&) const = default;
    };

    std::uint32_t StartOf(std::size_t index) const { return index == 0 ? 0 : bounds[index - 1].end; }
    QString Text(std::uint32_t start, std::uint32_t end) const;
    QChar CharAt(std::size_t position) const;

    /// Puts the peaks in place of those in [first, last).
    void Splice(std::size_t first, std::size_t last, std::span<const AnnotatedPeak> peaks);
    void Widen();

    /// Latin-1 while every character fits in a byte, else UTF-16 in two bytes each.
    std::string text;
    bool wide = false;
    std::vector<Bounds> bounds;
};

}  // namespace zarnms
