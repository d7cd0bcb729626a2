#pragma once
// Two reads of one database at once, on the machine's second core: `query`
// runs on a read-only connection beside `db` (DataSession::OpenReaderBeside)
// in another thread, while `meanwhile` reads on `db` itself. When `db` is in
// a transaction or no thread can be started, both run on `db`, one after the
// other. `meanwhile` must not write.
//
//     const Totals t = readBeside<Totals>(db, [&](DataSession& s) { return totals(s, key); },
//                                         [&] { model.readFirstPage(); });

#include "store/data_session.h"

#include <functional>
#include <future>
#include <system_error>

namespace kivar {

template <class T>
T readBeside(DataSession& db, const std::function<T(DataSession&)>& query, const std::function<void()>& meanwhile)
{
    DataSession beside;
    // Declared after `beside`: a failure of `meanwhile` waits for the query
    // before the connection closes.
    std::future<T> pending;
    if (beside.OpenReaderBeside(db)) {
        try {
            pending = std::async(std::launch::async, [&] { return query(beside); });
        } catch (const std::system_error&) {
            // No thread to spare: the query runs here, after the read.
        }
    }
    meanwhile();
    return pending.valid() ? pending.get() : query(db);
}

} // namespace kivar
