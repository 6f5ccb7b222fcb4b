// Opening files named by an fmx::FilePath with the standard library: a stdio handle and standard
// file streams. A path without a system form gives a failed stream (or a null handle).
#pragma once

#include "fmx/FilePath.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace __Corvid__ {

// The name under which this process's C and C++ file functions reach the file of path; false
// when the path has no system form.
bool GetNativeFileName(const fmx::FilePath& path, std::string& name);

// fopen of the path's file; null when it has no system form or cannot be opened.
FILE* OpenCFile(const fmx::FilePath& path, const char* mode);

// Opens the stream on the path's file, adding in (input streams) or out (output streams) to the
// mode; sets failbit when the path has no system form.
template <class Stream>
void OpenFileStream(Stream& stream, const fmx::FilePath& path, std::ios_base::openmode mode)
{
    std::string name;
    if (!GetNativeFileName(path, name)) {
        stream.setstate(std::ios_base::failbit);
        return;
    }
    stream.open(name, mode);
}

template <class C, class Tr = std::char_traits<C>>
class StdBasicInFileStream : public std::basic_ifstream<C, Tr> {
public:
    explicit StdBasicInFileStream(const fmx::FilePath& path, std::ios_base::openmode mode = std::ios_base::in)
    {
        OpenFileStream(*this, path, mode | std::ios_base::in);
    }
};

template <class C, class Tr = std::char_traits<C>>
class StdBasicOutFileStream : public std::basic_ofstream<C, Tr> {
public:
    explicit StdBasicOutFileStream(const fmx::FilePath& path, std::ios_base::openmode mode = std::ios_base::out)
    {
        OpenFileStream(*this, path, mode | std::ios_base::out);
    }
};

typedef StdBasicInFileStream<char> StdInFileStream;
typedef StdBasicOutFileStream<char> StdOutFileStream;

} // namespace __Corvid__
