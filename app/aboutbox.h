// The "About " box: the program's name, version and picture, with its music
// playing in a loop while it is open.
#pragma once

#include "platform/ui/windowing/forms.h"

class TBevel;
class TImage;
class TLabel;
class TMediaPlayer;
class TPanel;

class TfmAboutBx : public TForm {
  RTL_CLASS(TfmAboutBx, TForm)
public:
  explicit TfmAboutBx(TComponent* AOwner);

  TPanel* Panel1;
  TPanel* Panel2;
  TImage* Image1;
  TLabel* lbTitle1;
  TLabel* lbTitle2;
  TBevel* Bevel1;
  TPanel* Panel3;
  TLabel* lbText1;
  TLabel* lbText2;
  TMediaPlayer* MediaPlayer1;

  String FileMusic;  // full name of the music file
  bool IsMusic = false;

  // Starts the music when IsMusic is set and FileMusic exists.
  void FormShow(TObject* Sender);
  // A play that ended successfully starts again; any other end ends the loop.
  void MediaPlayer1Notify(TObject* Sender);
};

// The main window's "About": the box owned by Owner, filled with the
// program's texts and its music (the program folder's "bibliona.mid"),
// shown modally and freed.
void ShowAboutBox(TComponent* Owner);
