// The hierarchy table's rows in a gap buffer: runs of insertions at neighbouring positions (the
// way sub-trees are copied and menus filled) cost no more than moving the gap once.
#pragma once

#include "pp/LHierarchyTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Rows lie in two runs, before mGapStart and from mGapEnd on, with unused slots between them.
// Callers use indexes that ignore the gap. Nothing checks their range, so callers must keep them
// within Size().
template <class Row>
class GapSequence {
public:
    size_t Size() const { return mBuffer.size() - GapLength(); }

    Row& At(size_t index) { return mBuffer[Physical(index)]; }
    const Row& At(size_t index) const { return mBuffer[Physical(index)]; }

    void Insert(size_t index, const Row& row)
    {
        if (GapLength() == 0)
            Grow();
        // The gap has to start at index before the write: the row then fills its first slot, and
        // the later rows stay where they are.
        MoveGapTo(index);
        mBuffer[mGapStart++] = row;
    }

    void InsertRange(size_t index, const std::vector<Row>& rows)
    {
        while (GapLength() < rows.size())
            Grow();
        MoveGapTo(index);
        std::copy(rows.begin(), rows.end(), mBuffer.begin() + mGapStart);
        mGapStart += rows.size();
    }

    void Erase(size_t index, size_t count)
    {
        // With the gap moved to index, the doomed rows lie right behind it, and widening the gap
        // swallows them. Index plus count must not exceed Size(). The old Row objects live on in
        // the gap until overwritten.
        MoveGapTo(index);
        mGapEnd += count;
    }

    void Clear()
    {
        mBuffer.clear();
        mGapStart = mGapEnd = 0;
    }

    void Swap(GapSequence& other)
    {
        mBuffer.swap(other.mBuffer);
        std::swap(mGapStart, other.mGapStart);
        std::swap(mGapEnd, other.mGapEnd);
    }

private:
    size_t GapLength() const { return mGapEnd - mGapStart; }
    // With a gap from slot 2 up to 6, index 1 is slot 1 and index 2 is slot 6.
    size_t Physical(size_t index) const { return index < mGapStart ? index : index + GapLength(); }

    void MoveGapTo(size_t index)
    {
        if (index < mGapStart) {
            // Copies from the back because source and target may overlap. Moving a gap of 5 to 9
            // down to 3 shifts rows 3 and 4 to slots 7 and 8, leaving the gap at 3 to 7.
            std::move_backward(mBuffer.begin() + index, mBuffer.begin() + mGapStart, mBuffer.begin() + mGapEnd);
            mGapEnd -= mGapStart - index;
            mGapStart = index;
        } else if (index > mGapStart) {
            size_t count = index - mGapStart;
            std::move(mBuffer.begin() + mGapEnd, mBuffer.begin() + mGapEnd + count, mBuffer.begin() + mGapStart);
            mGapStart += count;
            mGapEnd += count;
        }
    }

    void Grow()
    {
        // Growing by the present size, and by 64 at least, keeps reallocation rare in long runs of
        // insertions.
        size_t extra = std::max<size_t>(64, mBuffer.size());
        mBuffer.insert(mBuffer.begin() + mGapStart, extra, Row{});
        mGapEnd = mGapStart + extra;
    }

    std::vector<Row> mBuffer;
    size_t mGapStart = 0;
    size_t mGapEnd = 0;
};
