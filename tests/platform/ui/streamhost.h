// A form-like stream root for the tests: it writes the controls it owns and
// hosts, as a form holds designed controls; and the text form of a stream.
#pragma once

#include "platform/rtl/objtext.h"
#include "platform/rtl/streams.h"
#include "platform/ui/windowing/controls.h"

class TStreamHost : public TCustomControl {
  RTL_CLASS(TStreamHost, TCustomControl)
public:
  explicit TStreamHost(TComponent* AOwner) : TCustomControl(AOwner) { FControlStyle.Include(csAcceptsControls); }

protected:
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (Integer I = 0; I < ControlCount(); ++I)
      if (Controls(I)->Owner() == this) Proc(Controls(I));
  }
};

// Root written to a stream, in the stream's text form.
inline String StreamText(TComponent* Root) {
  TMemoryStream Binary;
  Binary.WriteComponent(Root);
  Binary.SetPosition(0);
  TMemoryStream Text;
  ObjectBinaryToText(&Binary, &Text);
  return String::fromUtf8(static_cast<const char*>(Text.Memory()), qsizetype(Text.Size()));
}

// Text read into Root through the binary form.
inline void ReadStreamText(TComponent* Root, const String& Text) {
  TStringStream Source(Text);
  TMemoryStream Binary;
  ObjectTextToBinary(&Source, &Binary);
  Binary.SetPosition(0);
  Binary.ReadComponent(Root);
}
