/*
 * Gathers the names of the open databases, or of the scripts in the front window's file, into one
 * text with a line for each name. CollectNames picks the source and also turns an empty result
 * into false. Exceptions from the host's objects end here as false, and names added before one
 * stay in the buffer.
 */
#include "TRNameLists.h"

#include <exception>

#include "fmx/Allocator.h"
#include "fmx/FmObjects.h"
#include "kstd/auto_buffer.h"

namespace {

void AppendLine(kstd::basic_buffer<char>& names, const kstd::basic_buffer<char>& name, size_t length)
{
    // Nameless entries are skipped, so the text has no blank lines from them; "A" and "B" give
    // "A\nB\n".
    if (length == 0)
        return;
    names.append(name.data(), length);
    names.append('\n');
}

}  // namespace

bool GetOpenDatabaseNames(kstd::basic_buffer<char>& names)
{
    try {
        fmx::DatabaseList databases;
        fmx::FmSession::GetCurrent().GetDatabaseList(databases);
        kstd::auto_buffer<char, 256> name;
        for (const fmx::Database& db : databases) {
            // One buffer serves all names, so it is emptied before each.
            name.resize(0);
            AppendLine(names, name, fmx::FmDatabase(db).GetName(name));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GetFrontFileScriptNames(kstd::basic_buffer<char>& names)
{
    try {
        fmx::FmWindow front = fmx::FmWindow::GetFront();
        if (front.IsNull())
            return false;
        fmx::FmDatabase db = front.GetDatabase();
        if (db.IsNull())
            return false;
        fmx::ScriptList scripts;
        db.GetScriptList(scripts);
        kstd::auto_buffer<char, 256> name;
        for (const fmx::DbScript& script : scripts) {
            name.resize(0);
            fmx::FmScript(script).GetName(name);
            AppendLine(names, name, name.size());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CollectNames(TRNameList list, kstd::basic_buffer<char>& names)
{
    const bool collected =
        list == TRNameList::kOpenDatabases ? GetOpenDatabaseNames(names) : GetFrontFileScriptNames(names);
    // Text already in the buffer would count as a find, so callers must pass it in empty.
    return collected && names.size() != 0;
}
