// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/pull_loop.h"

#include "core/exceptions/custom_exception.h"
#include "core/exceptions/http_client_error.h"
#include "repositories/repository_support.h"

#include <QStringList>

namespace PullLoop {

// Serves the pull and upload loops with log texts for errors and ids, and tells the errors that
// end a whole sync from those that cost a single item.
QString describe(std::exception_ptr error)
{
    return RepositorySupport::describeFailure(std::move(error));
}

QString idList(const std::vector<qint64> &ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool endsTheSync(std::exception_ptr error)
{
    // Rethrowing is the way to sort an exception_ptr by type. The pointer must not be null, which
    // itemOutcomeOf checks before it calls this.
    try {
        std::rethrow_exception(error);
    } catch (const StorageFullFailure &) {
        return true;
    } catch (const StorageNotWritableFailure &) {
        return true;
    } catch (const StorageBusyFailure &) {
        return true;
    } catch (const StorageIoFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace PullLoop
