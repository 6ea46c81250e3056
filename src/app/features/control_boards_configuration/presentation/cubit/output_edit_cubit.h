// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/gadget_list_model.h"
#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

#include <QVariant>

#include <memory>

/// One value an output function can take, as the edit page offers it.
struct OutputChoice {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)

public:
    int value = 0;
    QString titleKey;
    QString subtitleKey;
    bool operator==(const OutputChoice &) const = default;
};

/// The output edit page: the function's values as radio rows and the write button.
struct OutputEditState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)
    /// The chosen value; -1 when the stored one is none of the choices.
    Q_PROPERTY(int selected MEMBER selected)
    Q_PROPERTY(int baseline MEMBER baseline)

public:
    QString titleKey;
    QString subtitleKey;
    int selected = -1;
    int baseline = -1;
    bool operator==(const OutputEditState &) const = default;
};

/// One function of an output: reads the output's four values (nibbles of
/// its word) from the working copy, offers the function's listed values
/// that fit four bits, and writes the chosen one back with the other three
/// as they were read.
class OutputEditCubit : public BoardEditorOf<OutputEditState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OutputEditState state READ state NOTIFY stateChanged)
    /// Route arguments, set once.
    Q_PROPERTY(QVariant output READ outputArgument WRITE setOutput NOTIFY setupChanged)
    Q_PROPERTY(int outputFunctionIndex READ outputFunctionIndex WRITE setOutputFunctionIndex NOTIFY setupChanged)
    /// The choices (OutputChoice rows), in the layout's order.
    Q_PROPERTY(GadgetListModel *choices READ choices CONSTANT)

public:
    explicit OutputEditCubit(QObject *parent = nullptr);
    OutputEditCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardOutput &output, int outputFunctionIndex,
                    QObject *parent = nullptr);

    [[nodiscard]] QVariant outputArgument() const;
    void setOutput(const QVariant &output);
    [[nodiscard]] int outputFunctionIndex() const { return m_functionIndex; }
    void setOutputFunctionIndex(int index);
    [[nodiscard]] GadgetListModel *choices() const { return m_choices; }

    /// Chooses `value`; values that are not offered are ignored.
    Q_INVOKABLE void select(int value);

protected:
    void load() override;
    void apply(HexConfigurationCodec &workingCopy) override;
    void succeeded() override;

private:
    std::shared_ptr<const ControlBoardOutput> m_output;
    int m_functionIndex = -1;
    GadgetListModel *m_choices;
    QList<int> m_nibbles;
    int m_written = -1;
};
