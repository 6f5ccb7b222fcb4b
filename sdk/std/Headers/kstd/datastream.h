// Standard streams over the library's buffers: read text from a block of memory, write text into
// a growing buffer.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

#include "kstd/basic_buffer.h"

namespace kstd {

// A stream buffer over a bound basic_buffer (not owned). The get area spans the buffer's content;
// the put area starts at its data and grows the buffer when full. On destruction an output buffer
// is trimmed to exactly what was written (up to the furthest position written).
template <class C, class Tr = std::char_traits<C>>
class basic_databuf : public std::basic_streambuf<C, Tr> {
    typedef std::basic_streambuf<C, Tr> base_type;

public:
    typedef typename Tr::int_type int_type;
    typedef typename Tr::pos_type pos_type;
    typedef typename Tr::off_type off_type;

    // Existing content is kept and counts as written: the mark starts at its end. With 5
    // characters in the buffer, writing 2 in plain out mode overwrites the first two and leaves 5.
    // With app or ate, writing starts behind the content.
    basic_databuf(basic_buffer<C>& buffer, std::ios_base::openmode mode) : buffer_(buffer), mode_(mode)
    {
        C* const data = buffer_.data();
        C* const end = data + buffer_.size();
        if (writable()) {
            this->setp(data, end);
            high_ = end;
            if (mode_ & (std::ios_base::app | std::ios_base::ate))
                this->pbump_by(end - data);
        } else {
            high_ = nullptr;
        }
        if (readable())
            this->setg(data, data, end);
    }

    // The bound buffer must outlive this object. Until this runs, its size may include spare room
    // that was never written, so its content is exact only afterwards.
    ~basic_databuf() override { trim(); }

    basic_databuf(const basic_databuf&) = delete;
    basic_databuf& operator=(const basic_databuf&) = delete;

protected:
    // In a buffer open both ways, text written since the last look becomes readable here: the get
    // area is stretched to the mark while the read position stays. The character is returned
    // without being consumed.
    int_type underflow() override
    {
        if (!readable())
            return Tr::eof();
        raise_high_water();
        if (high_ > this->egptr())
            this->setg(this->eback(), this->gptr(), high_);
        return this->gptr() < this->egptr() ? Tr::to_int_type(*this->gptr()) : Tr::eof();
    }

    int_type overflow(int_type c) override
    {
        if (!writable())
            return Tr::eof();
        // An eof argument carries no character, so nothing is stored or grown, and a value other
        // than eof reports success.
        if (Tr::eq_int_type(c, Tr::eof()))
            return Tr::not_eof(c);
        // There is still room when overflow is called without a full put area; then the character
        // is stored in place.
        if (this->pptr() < this->epptr()) {
            *this->pptr() = Tr::to_char_type(c);
            this->pbump_by(1);
        } else if (!grow_with(Tr::to_char_type(c))) {
            // The eof result tells the output stream that the write failed.
            return Tr::eof();
        }
        raise_high_water();
        if (readable() && this->pptr() > this->egptr())
            this->setg(this->eback(), this->gptr(), this->pptr());
        return c;
    }

    // Reached when the plain step back is impossible or the character differs from the one before.
    // Eof as the argument means stepping back without storing anything.
    int_type pbackfail(int_type c) override
    {
        if (this->eback() == nullptr || this->gptr() == this->eback())
            return Tr::eof();
        if (Tr::eq_int_type(c, Tr::eof())) {
            this->gbump(-1);
            return Tr::not_eof(c);
        }
        // Read-only content must not change, so only the character already there can be put back.
        if (!writable() && !Tr::eq(Tr::to_char_type(c), this->gptr()[-1]))
            return Tr::eof();
        this->gbump(-1);
        *this->gptr() = Tr::to_char_type(c);
        return c;
    }

    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        const bool in = (which & std::ios_base::in) != 0;
        const bool out = (which & std::ios_base::out) != 0;
        const pos_type invalid = pos_type(off_type(-1));
        if ((!in && !out) || (in && !readable()) || (out && !writable()))
            return invalid;
        // The read and write positions may differ, so there is no single current position to count
        // from.
        if (in && out && dir == std::ios_base::cur)
            return invalid;
        if (dir != std::ios_base::beg && dir != std::ios_base::cur && dir != std::ios_base::end)
            return invalid;
        // Direct writes may have passed the mark, and the limits below are measured from it.
        raise_high_water();
        if (readable() && high_ > this->egptr())
            this->setg(this->eback(), this->gptr(), high_);

        // The limit of a position: the readable content, or what was written.
        const off_type get_end = in ? off_type(this->egptr() - this->eback()) : 0;
        const off_type put_end = out ? off_type(high_ - this->pbase()) : 0;
        off_type get_pos = 0;
        off_type put_pos = 0;
        if (in) {
            const off_type base = dir == std::ios_base::beg ? 0
                                  : dir == std::ios_base::cur ? off_type(this->gptr() - this->eback())
                                                              : get_end;
            // With 10 readable characters, -3 from the end gives 7, and 10 from the start is still
            // allowed as the end position; 11 is refused.
            get_pos = base + off;
            if (get_pos < 0 || get_pos > get_end)
                return invalid;
        }
        if (out) {
            const off_type base = dir == std::ios_base::beg ? 0
                                  : dir == std::ios_base::cur ? off_type(this->pptr() - this->pbase())
                                                              : put_end;
            put_pos = base + off;
            if (put_pos < 0 || put_pos > put_end)
                return invalid;
            // Append mode allows the write position only at the end, so earlier text cannot be
            // overwritten after a seek.
            if ((mode_ & std::ios_base::app) && put_pos != put_end)
                return invalid;
        }
        // Both positions are checked before either is set, so a refused seek moves nothing.
        if (in)
            this->setg(this->eback(), this->eback() + get_pos, this->egptr());
        if (out) {
            // setp puts the write position back at the start, so the move that follows is always
            // forward, as pbump_by requires.
            this->setp(this->pbase(), this->epptr());
            this->pbump_by(put_pos);
        }
        return pos_type(in ? get_pos : put_pos);
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    bool readable() const { return (mode_ & std::ios_base::in) != 0; }
    bool writable() const { return (mode_ & std::ios_base::out) != 0; }

    // pbump takes an int; positions here may be larger.
    void pbump_by(off_type n)
    {
        // 3,000,000,000 is taken in steps of 1,073,741,824 twice and then 852,516,352. Zero or a
        // negative n moves nothing.
        while (n > 0) {
            const int step = n > 0x40000000 ? 0x40000000 : static_cast<int>(n);
            this->pbump(step);
            n -= step;
        }
    }

    // Characters written straight into the put area move the high-water mark only when looked at.
    void raise_high_water()
    {
        // The mark only rises here: after seeking back and overwriting, the later text still
        // counts as written.
        if (writable() && this->pptr() > high_)
            high_ = this->pptr();
    }

    // Appends c to the bound buffer, then takes its whole reserve as the new put area.
    bool grow_with(C c)
    {
        // Growth may move the storage and leave every stream pointer dangling, so positions are
        // saved as offsets first. The put area is full at this point and ends where the buffer's
        // content ends, so append stores c exactly at the write position.
        C* const old_data = buffer_.data();
        const off_type get_off = readable() ? this->gptr() - this->eback() : 0;
        const off_type get_end = readable() ? this->egptr() - this->eback() : 0;
        const off_type put_off = this->pptr() - this->pbase();
        const off_type high_off = high_ - old_data;
        try {
            buffer_.append(c, true);
            // Claims the spare capacity as put area, so that not every character has to grow the
            // buffer. An empty auto_buffer<char, 0> gets 32 places with its first character and 64
            // with the 33rd. The places not yet written hold no defined value.
            buffer_.resize(buffer_.reserve(), true);
        } catch (...) {
            // A failed append leaves the buffer as it was, so the old pointers remain valid.
            return false;
        }
        C* const data = buffer_.data();
        this->setp(data, data + buffer_.size());
        // One further than before, since append has already stored c.
        this->pbump_by(put_off + 1);
        high_ = data + high_off;
        if (readable())
            this->setg(data, data + get_off, data + get_end);
        return true;
    }

    // Leaves exactly what was written in the bound buffer.
    void trim()
    {
        if (!writable())
            return;
        raise_high_water();
        const size_t written = static_cast<size_t>(high_ - this->pbase());
        if (written == buffer_.size())
            return;
        // The mark never lies beyond the buffer's size, so this only lowers the count: the storage
        // stays, and nothing can throw in the destructor.
        buffer_.resize(written, false);
        C* const data = buffer_.data();
        this->setp(data, data + buffer_.size());
        this->pbump_by(static_cast<off_type>(written));
        if (readable())
            this->setg(data, data, data + written);
    }

    basic_buffer<C>& buffer_;
    std::ios_base::openmode mode_;
    C* high_; // furthest position written
};

template <class C, class Tr = std::char_traits<C>>
class basic_idatastream : public std::basic_istream<C, Tr> {
public:
    // The in flag is added whatever mode the caller gives, so reading works in any case. The
    // buffer is referred to, not copied, and must outlive the stream.
    explicit basic_idatastream(basic_buffer<C>& buffer, std::ios_base::openmode mode = std::ios_base::in)
        : std::basic_istream<C, Tr>(nullptr), buf_(buffer, mode | std::ios_base::in)
    {
        // The base is constructed before buf_, so it starts with no stream buffer, a state that
        // counts as bad. init attaches buf_ once it exists and sets the state to good.
        this->init(&buf_);
    }
    // Hides the standard rdbuf to give the concrete type.
    basic_databuf<C, Tr>* rdbuf() { return &buf_; }

private:
    basic_databuf<C, Tr> buf_;
};

template <class C, class Tr = std::char_traits<C>>
class basic_odatastream : public std::basic_ostream<C, Tr> {
public:
    // The text is complete in the buffer, without spare room behind it, once this stream has been
    // destroyed. Content already there is overwritten from the start unless app or ate is given.
    explicit basic_odatastream(basic_buffer<C>& buffer, std::ios_base::openmode mode = std::ios_base::out)
        : std::basic_ostream<C, Tr>(nullptr), buf_(buffer, mode | std::ios_base::out)
    {
        // As in the input stream, buf_ can be attached only after the base has been constructed.
        this->init(&buf_);
    }
    basic_databuf<C, Tr>* rdbuf() { return &buf_; }

private:
    basic_databuf<C, Tr> buf_;
};

typedef basic_databuf<char> databuf;
typedef basic_idatastream<char> idatastream;
typedef basic_odatastream<char> odatastream;

} // namespace kstd
