// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kit/menu_model.h"
#include "features/control_boards_configuration/presentation/cubit/board_editor.h"

/// The advanced mode page: data type, index and value, and the write button.
struct AdvancedModeState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    /// "byte", "word", or "" until one is chosen.
    Q_PROPERTY(QString dataType MEMBER dataType)
    /// A type is chosen: the fields take input.
    Q_PROPERTY(bool typeChosen READ typeChosen)
    /// The chosen type's row in the machine's `dataTypes` (0: none chosen).
    Q_PROPERTY(int dataTypeIndex READ dataTypeIndex)
    Q_PROPERTY(QString indexText MEMBER indexText)
    Q_PROPERTY(QString valueText MEMBER valueText)
    /// The largest index and value of the chosen type (127/63, 255/65535).
    Q_PROPERTY(int indexMax READ indexMax)
    Q_PROPERTY(int valueMax READ valueMax)
    /// The messages under the fields once a type is chosen ("" when they pass).
    Q_PROPERTY(QString indexError MEMBER indexError)
    Q_PROPERTY(QString valueError MEMBER valueError)
    /// How often the form was emptied after a write (the page clears its fields).
    Q_PROPERTY(int resets MEMBER resets)
    /// The form was emptied by a write and nothing was typed since: its empty
    /// fields are not shown as errors (the write button stays off).
    Q_PROPERTY(bool emptiedByWrite MEMBER emptiedByWrite)

public:
    QString dataType;
    QString indexText;
    QString valueText;
    QString indexError;
    QString valueError;
    int resets = 0;
    bool emptiedByWrite = false;

    [[nodiscard]] std::optional<DataType> type() const;
    [[nodiscard]] bool typeChosen() const { return !dataType.isEmpty(); }
    [[nodiscard]] int dataTypeIndex() const;
    [[nodiscard]] int indexMax() const;
    [[nodiscard]] int valueMax() const;

    bool operator==(const AdvancedModeState &) const = default;
};

/// Reads and writes any byte or word at the start of the main parameter image
/// by its index, without the model's names and limits: byte indexes 0-127
/// (values 0-255), word indexes 0-63 (values 0-65535). The index shows the
/// value the working copy holds there as soon as it is typed (0 when the
/// image does not reach it). A write the working copy refuses (the image is
/// shorter than the index) sends nothing. No unsaved-changes confirmation.
class AdvancedModeCubit : public BoardEditorOf<AdvancedModeState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AdvancedModeState state READ state NOTIFY stateChanged)
    /// The type chooser's rows, labels translated: "select" (nothing chosen),
    /// "byte", "word".
    Q_PROPERTY(MenuModel *dataTypes READ dataTypes CONSTANT)

public:
    explicit AdvancedModeCubit(QObject *parent = nullptr);
    explicit AdvancedModeCubit(BoardConfigurationOrchestratorBloc *bloc, QObject *parent = nullptr);

    /// The value at `index` of the main image, or 0 when it cannot be read.
    [[nodiscard]] int getParamValue(int index, DataType dataType) const;

    /// The rows of the type chooser, in order.
    static const QStringList &dataTypeKeys();
    [[nodiscard]] MenuModel *dataTypes() const { return m_dataTypes; }

    /// Chooses "byte" or "word" and empties both fields; anything else is ignored.
    Q_INVOKABLE void chooseDataType(const QString &dataType);
    /// Chooses the type of row `row` of `dataTypes`.
    Q_INVOKABLE void chooseDataTypeAt(int row);
    /// The field filters: digits only, and no step from one number to
    /// another above the type's largest index or value.
    Q_INVOKABLE QString filterIndex(const QString &previous, const QString &next) const;
    Q_INVOKABLE QString filterValue(const QString &previous, const QString &next) const;
    /// The index changed: the value field shows what the image holds there.
    Q_INVOKABLE void setIndex(const QString &text);
    Q_INVOKABLE void setValue(const QString &text);

protected:
    void load() override;
    void apply(HexConfigurationCodec &workingCopy) override;
    void succeeded() override;

private:
    /// Recomputes the messages and whether the form may be written.
    static void check(AdvancedModeState &s);
    void translateDataTypes();

    MenuModel *m_dataTypes;
};
