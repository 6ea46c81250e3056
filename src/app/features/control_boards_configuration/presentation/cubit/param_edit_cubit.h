// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "features/control_boards_configuration/presentation/cubit/board_editor.h"
#include "features/control_boards_configuration/utils/editor_rules.h"

#include <QVariant>

#include <memory>

/// The parameter edit page: the value field, its slider and the write button.
struct ParamEditState : BoardEditorState {
    Q_GADGET
    QML_ANONYMOUS
    /// The parameter's name and description (translation keys, or texts).
    Q_PROPERTY(QString titleKey MEMBER titleKey)
    Q_PROPERTY(QString subtitleKey MEMBER subtitleKey)
    Q_PROPERTY(QString unit MEMBER unit)
    /// The range the parameter accepts (the model's limits cut to its width).
    Q_PROPERTY(int minimum READ minimum)
    Q_PROPERTY(int maximum READ maximum)
    /// The field's text as last typed or set by the slider.
    Q_PROPERTY(QString text MEMBER text)
    /// The last whole number that passed the checks (the slider and the write use it).
    Q_PROPERTY(int value READ valueInt)
    /// Where the slider stands: the typed whole number (valid or not, so that
    /// 150 in 0-100 stands at the end), else the value, clamped to the range.
    Q_PROPERTY(int sliderValue READ sliderValue)
    /// The value last read from or written to the board.
    Q_PROPERTY(int baseline READ baselineInt)
    /// The board holds a value outside the parameter's range (`baseline`):
    /// the page says so until a value within it is written.
    Q_PROPERTY(bool outOfRange READ outOfRange)

public:
    QString titleKey;
    QString subtitleKey;
    QString unit;
    EditorRules::Range range;
    QString text;
    qint64 value = 0;
    qint64 baseline = 0;

    [[nodiscard]] int minimum() const { return int(range.min); }
    [[nodiscard]] int maximum() const { return int(range.max); }
    [[nodiscard]] int valueInt() const { return int(value); }
    [[nodiscard]] int baselineInt() const { return int(baseline); }
    [[nodiscard]] int sliderValue() const
    {
        return int(std::clamp(EditorRules::wholeNumber(text).value_or(value), range.min, range.max));
    }
    [[nodiscard]] bool outOfRange() const { return readable && !range.contains(baseline); }

    bool operator==(const ParamEditState &) const = default;
};

/// One parameter of a page: reads it from the workflow's working copy (the
/// image its route names), lets the user type it or set it with the slider
/// within the parameter's range, writes it into the working copy and sends
/// the image to the board. A text that is not a whole number in range never
/// becomes the value.
class ParamEditCubit : public BoardEditorOf<ParamEditState> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ParamEditState state READ state NOTIFY stateChanged)
    /// The parameter (route argument `param`), set once.
    Q_PROPERTY(QVariant param READ paramArgument WRITE setParam NOTIFY setupChanged)
    /// The parameter lives in the second engine's image (route argument
    /// `secondEngine`), set once.
    Q_PROPERTY(bool secondEngine READ secondEngine WRITE setSecondEngine NOTIFY setupChanged)

public:
    explicit ParamEditCubit(QObject *parent = nullptr);
    /// Set up at once (C++ callers).
    ParamEditCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardParameter &param,
                   ParameterImage image = ParameterImage::main, QObject *parent = nullptr);

    [[nodiscard]] QVariant paramArgument() const;
    void setParam(const QVariant &param);
    [[nodiscard]] bool secondEngine() const { return m_image == ParameterImage::secondEngine; }
    void setSecondEngine(bool secondEngine);

    /// The field's text changed (typed).
    Q_INVOKABLE void setText(const QString &text);
    /// The slider moved to `position` (taken as the whole number towards zero).
    Q_INVOKABLE void setSliderValue(double position);
    /// The message under the field for `text`, "" when it passes.
    Q_INVOKABLE QString fieldError(const QString &text) const;

protected:
    void load() override;
    void apply(HexConfigurationCodec &workingCopy) override;
    void succeeded() override;

private:
    void take(const QString &text);

    std::shared_ptr<const ControlBoardParameter> m_param;
    ParameterImage m_image = ParameterImage::main;
    qint64 m_written = 0;
};
