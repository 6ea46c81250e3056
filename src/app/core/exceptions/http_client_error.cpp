// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exceptions/http_client_error.h"

#include <QRegularExpression>

// Turns a failed HTTP request into text for logs and for what(). The constructor passes the
// message through withoutSecrets() and then calls describe(), which takes the kind's name from
// here, so the stored text is built from the cut message.
QString HttpClientError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::SendTimeout: return QStringLiteral("sendTimeout");
    case Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::BadResponse: return QStringLiteral("badResponse");
    case Kind::Cancel: return QStringLiteral("cancel");
    case Kind::ConnectionError: return QStringLiteral("connectionError");
    case Kind::Unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

// Reads only members set before m_what, which the constructor fills from it last. A BadResponse on
// GET "/translations/it" with status 404 and no message gives "HttpClientError [badResponse] GET
// /translations/it status 404: null".
QString HttpClientError::describe() const
{
    QString text = QStringLiteral("HttpClientError [%1] %2 %3")
                       .arg(kindName(m_kind), QString::fromLatin1(m_request.method), m_request.path);
    if (m_response)
        text += QStringLiteral(" status %1").arg(m_response->statusCode);
    text += QStringLiteral(": ") + m_message.value_or(QStringLiteral("null"));
    return text;
}

QString HttpClientError::withoutSecrets(QString text)
{
    // scheme "://" [user part "@"] host and path, then the query and fragment.
    static const QRegularExpression address(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)(?:[^\s/?#@]*@)?([^\s?#]*)(?:[?#][^\s]*)?)"));
    // Group 1 is the scheme with "://" and group 2 the host and path. The user part, query and
    // fragment are matched but not captured, so they vanish.
    text.replace(address, QStringLiteral("\\1\\2"));
    return text;
}
