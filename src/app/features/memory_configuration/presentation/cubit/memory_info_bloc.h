// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/page_machine.h"
#include "kit/screen_state.h"
#include "features/memory_configuration/presentation/bloc/memory_configuration_orchestrator_bloc.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>

/// The info page of a new memory.
struct MemoryInfoState : ScreenState {
    Q_GADGET
    QML_ANONYMOUS
    /// The add page offers the import: the new memory has no id and a
    /// receiver memory is reachable.
    Q_PROPERTY(bool showImportButton MEMBER showImportButton)

public:
    bool showImportButton = false;

    bool operator==(const MemoryInfoState &) const = default;
};

/// The form was sent.
struct MemoryInfoSubmitted {
    QString name;
    std::optional<QString> address;
};

/// Makes the working copy a new memory with the typed name and address (the
/// default memory type, the signed-in user as owner). A failure (no memory
/// type of the default size stored yet, no signed-in user) is shown as a
/// toast and the page stays. A submit while one runs is dropped. Success
/// opens the remotes add page (`navigate`), with the import offered as
/// `showImportButton` says.
class MemoryConfigurationInfoBloc : public Bloc<std::variant<MemoryInfoSubmitted>, MemoryInfoState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PageForm *form READ form CONSTANT)
    Q_PROPERTY(MemoryInfoState state READ state NOTIFY stateChanged)
    Q_PROPERTY(MemoryConfigurationOrchestratorBloc *bloc READ bloc WRITE setBloc NOTIFY setupChanged)

public:
    /// The form's fields: "name" (required), "address" (a blank one counts as
    /// none).
    explicit MemoryConfigurationInfoBloc(QObject *parent = nullptr);
    [[nodiscard]] PageForm *form() const { return m_form; }

    [[nodiscard]] MemoryConfigurationOrchestratorBloc *bloc() const { return m_bloc; }
    void setBloc(MemoryConfigurationOrchestratorBloc *bloc);

private:
    QCoro::Task<void> onSubmitted(const MemoryInfoSubmitted &event, Emitter<MemoryInfoState> &emit);

    QPointer<MemoryConfigurationOrchestratorBloc> m_bloc;

    PageForm *m_form = nullptr;
};
