// SPDX-FileCopyrightText: 2026 The makers of OrvApp
// SPDX-License-Identifier: GPL-3.0-or-later

#include "features/control_boards_configuration/presentation/cubit/param_edit_cubit.h"

#include "kit/text_translator.h"
#include "features/control_boards_configuration/utils/editor_routes.h"
#include "features/control_boards_configuration/utils/hex_configuration_codec.h"

#include <cmath>

// Edits one numeric parameter, by text or by slider. load() reads the stored number, and both ways
// of input end in take(), which keeps the text as typed but moves value only when the text is
// valid. apply() writes value to the image chosen by m_image, and succeeded() makes it the
// baseline. The parameter must be there before load(), and the image cannot be changed once the
// cubit has started.
ParamEditCubit::ParamEditCubit(QObject *parent)
    : BoardEditorOf(Watched::writeStatus, true, parent)
{
}

ParamEditCubit::ParamEditCubit(BoardConfigurationOrchestratorBloc *bloc, const ControlBoardParameter &param,
                               ParameterImage image, QObject *parent)
    : ParamEditCubit(parent)
{
    setUp(bloc, [&] {
        setParam(EditorRoutes::entity(param));
        setSecondEngine(image == ParameterImage::secondEngine);
    });
}

QVariant ParamEditCubit::paramArgument() const
{
    return entityArgument(m_param);
}

void ParamEditCubit::setParam(const QVariant &param)
{
    takeEntity(m_param, param);
}

void ParamEditCubit::setSecondEngine(bool secondEngine)
{
    const ParameterImage image = secondEngine ? ParameterImage::secondEngine : ParameterImage::main;
    // load() and apply() both use m_image; a switch after the start would write to another image
    // than the one read.
    if (isStarted() || image == m_image)
        return;
    m_image = image;
    Q_EMIT setupChanged();
}

void ParamEditCubit::load()
{
    if (!m_param) {
        update([](ParamEditState &s) { s.readable = false; });
        return;
    }
    const ControlBoardParameter &p = *m_param;
    const std::optional<int> stored =
        tryRead([&](const HexConfigurationCodec &c) { return c.readParameter(p.accessIndex(), p.dataType().type(), m_image); });
    update([&](ParamEditState &s) {
        s.titleKey = p.text().shortText();
        s.subtitleKey = p.text().longText();
        s.unit = p.dataType().unit();
        s.range = EditorRules::parameterRange(p.dataType());
        s.readable = stored.has_value();
        // The range must be set before this line. After a failed read its minimum fills in for the
        // value, the text stays empty, and readable = false blocks editing.
        s.value = s.baseline = stored.value_or(s.range.min);
        s.text = stored ? QString::number(*stored) : QString();
    });
}

QString ParamEditCubit::fieldError(const QString &text) const
{
    const QString label = m_param ? TextTranslator::current().tr(m_param->text().shortText()) : QString();
    return EditorRules::parameterError(text, label, state().range);
}

void ParamEditCubit::take(const QString &text)
{
    const bool valid = fieldError(text).isEmpty();
    update([&](ParamEditState &s) {
        s.text = text;
        // Dereferenced only for text that passed fieldError(). Invalid text leaves the last valid
        // number in place.
        if (valid)
            s.value = *EditorRules::wholeNumber(text);
        s.changed = s.readable && s.value != s.baseline;
        // With range 0-100 and baseline 10, typing "25" gives value 25, writable; typing "250"
        // next keeps 25 and changed, but disables writing.
        s.writable = s.changed && valid;
    });
}

void ParamEditCubit::setText(const QString &text)
{
    if (!state().readable || state().busy)
        return;
    take(text);
}

void ParamEditCubit::setSliderValue(double position)
{
    // NaN and infinity have no integer value, so they must be turned away before the conversion
    // below.
    if (!state().readable || state().busy || !std::isfinite(position))
        return;
    const EditorRules::Range range = state().range;
    // The fraction is cut off, not rounded, and then the range applies: with 0-10, 7.9 gives 7 and
    // 12.7 gives 10.
    const qint64 value = std::clamp(qint64(std::trunc(position)), range.min, range.max);
    // Goes through the text path, so that the field shows the slider's number and both obey the
    // same checks.
    take(QString::number(value));
}

void ParamEditCubit::apply(HexConfigurationCodec &workingCopy)
{
    // Remembered for succeeded(), which must compare with the number written, not with a later
    // one.
    m_written = state().value;
    workingCopy.writeParameter(m_param->accessIndex(), m_param->dataType().type(), int(m_written), m_image);
}

void ParamEditCubit::succeeded()
{
    update([&](ParamEditState &s) {
        s.baseline = m_written;
        s.changed = s.value != s.baseline;
        // The text is checked again, since value can differ from the new baseline while the field
        // holds invalid text.
        s.writable = s.changed && fieldError(s.text).isEmpty();
    });
}
