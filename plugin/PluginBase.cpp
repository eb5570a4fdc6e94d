#include "plugin/PluginBase.h"

#include <cstring>

#include "platform/Form.h"
#include "plugin/EditorHosting.h"
#include "plugin/WaveFormat.h"

namespace {

constexpr TChannelConfigs MonoInputs = SetOf(ccMonoToMono) | SetOf(ccMonoToStereo);
constexpr TChannelConfigs StereoInputs = SetOf(ccStereoToMono) | SetOf(ccStereoToStereo);
constexpr TChannelConfigs MonoOutputs = SetOf(ccMonoToMono) | SetOf(ccStereoToMono);
constexpr TChannelConfigs StereoOutputs = SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo);

template <typename T>
T ReadField(const void* record, int offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

bool ValidIndex(std::int32_t index) { return index >= 0 && index < ParamCount; }

// The channel pair a transform from `in` to `out` channels needs, or 0 for an unknown pair.
TChannelConfigs PairConfig(std::int32_t in, std::int32_t out) {
  if (in == 1 && out == 1) return SetOf(ccMonoToMono);
  if (in == 1 && out == 2) return SetOf(ccMonoToStereo);
  if (in == 2 && out == 1) return SetOf(ccStereoToMono);
  if (in == 2 && out == 2) return SetOf(ccStereoToStereo);
  return 0;
}

}  // namespace

TDelphiDirectXPluginBase::TDelphiDirectXPluginBase()
    : FSampleFormats(SetOf(sfFloat32) | SetOf(sfPCM16)), FChannelConfigs(MonoInputs) {}

TWaveFormatInfo TDelphiDirectXPluginBase::ReadWaveFormat(const void* format) {
  const auto tag = ReadField<std::uint16_t>(format, WaveFormatOffsets::FormatTag);
  const auto bits = ReadField<std::uint16_t>(format, WaveFormatOffsets::BitsPerSample);
  TWaveFormatInfo info;
  if (tag == TagFloat && bits == 32) {
    info.Kind = sfFloat32;
  } else if (tag == TagPCM && bits == 16) {
    info.Kind = sfPCM16;
  }
  info.Channels = ReadField<std::uint16_t>(format, WaveFormatOffsets::Channels);
  info.SampleRate = ReadField<std::int32_t>(format, WaveFormatOffsets::SamplesPerSec);
  return info;
}

std::int32_t TDelphiDirectXPluginBase::ConnectEditor(TForm* editor) {
  FEditor.store(editor, std::memory_order_release);
  if (editor != nullptr) EditorConnected();
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::FocusEditor() {
  if (TForm* editor = Editor()) hosting::InvalidateChildControls(editor);
  return 0;
}

float TDelphiDirectXPluginBase::GetParameter(std::int32_t index) { return GetParamValue(index); }

std::int32_t TDelphiDirectXPluginBase::CheckInputFormat(const void* format) {
  const TWaveFormatInfo info = ReadWaveFormat(format);
  if ((FSampleFormats & SetOf(info.Kind)) == 0) return HostBool(false);
  if (info.Channels == 1) return HostBool((FChannelConfigs & MonoInputs) != 0);
  if (info.Channels == 2) return HostBool((FChannelConfigs & StereoInputs) != 0);
  return HostBool(false);
}

std::int32_t TDelphiDirectXPluginBase::CheckOutputFormat(const void* format) {
  const TWaveFormatInfo info = ReadWaveFormat(format);
  if ((FSampleFormats & SetOf(info.Kind)) == 0) return HostBool(false);
  if (info.Channels == 1) return HostBool((FChannelConfigs & MonoOutputs) != 0);
  if (info.Channels == 2) return HostBool((FChannelConfigs & StereoOutputs) != 0);
  return HostBool(false);
}

std::int32_t TDelphiDirectXPluginBase::CheckTransform(const void* inFormat, const void* outFormat) {
  const TWaveFormatInfo in = ReadWaveFormat(inFormat);
  const TWaveFormatInfo out = ReadWaveFormat(outFormat);
  if (in.Kind != out.Kind || in.SampleRate != out.SampleRate) return HostBool(false);
  return HostBool((FChannelConfigs & PairConfig(in.Channels, out.Channels)) != 0);
}

std::int32_t TDelphiDirectXPluginBase::SetInputFormat(const void* format) {
  const TWaveFormatInfo info = ReadWaveFormat(format);
  FSampleFormat.store(info.Kind, std::memory_order_relaxed);
  FInChannels.store(info.Channels, std::memory_order_relaxed);
  FSampleRate.store(info.SampleRate, std::memory_order_relaxed);
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::SetOutputFormat(const void* format) {
  const TWaveFormatInfo info = ReadWaveFormat(format);
  FSampleFormat.store(info.Kind, std::memory_order_relaxed);
  FOutChannels.store(info.Channels, std::memory_order_relaxed);
  FSampleRate.store(info.SampleRate, std::memory_order_relaxed);
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::GetMaxBufferSize(std::int32_t size, std::int32_t* result) {
  *result = size;
  return 0;
}

std::int32_t TDelphiDirectXPluginBase::SetParameter(std::int32_t index, float value) {
  // An index from outside code that names no slot changes nothing, so nothing is announced.
  if (!ValidIndex(index)) return 0;
  SetParamValue(index, value);
  if (Editor() != nullptr) EditorParameterChanged(index, value);
  return 0;
}

float TDelphiDirectXPluginBase::GetParamValue(std::int32_t index) const {
  if (!ValidIndex(index)) return 0.0f;
  return FParams[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void TDelphiDirectXPluginBase::SetParamValue(std::int32_t index, float value) {
  if (!ValidIndex(index)) return;
  FParams[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
}

TObject* TDelphiDirectXPluginBase::EditorObject() const { return Editor(); }
