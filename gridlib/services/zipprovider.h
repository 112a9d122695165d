// Zip archives through a provider class, so that code writing or reading an
// archive does not depend on which zip implementation does the work: it asks
// the default provider class (replaceable) for an instance.
//
// A provider is idle, writing (InitZipFileWriting until FinalizeZipFile) or
// reading (ReadFile until FinalizeZipFile, another ReadFile or its end).
// Operations that need an archive refuse without one, with "ZipFile is not
// Initialized.", and touch nothing.
#pragma once

#include "platform/rtl/object.h"

#include <memory>

class TCustomFileZipingProviderEh;
class TObjectListEh;
class TStream;
class TZipFile;

// The metaclass of providers, with the class operation CreateInstance.
class TFileZipingProviderMetaEh : public TMetaClass {
public:
  using TMetaClass::TMetaClass;
  // A new provider of the class, owned by the caller; nullptr for a class
  // that cannot make one.
  virtual TCustomFileZipingProviderEh* CreateInstance() const = 0;
};

template <class T>
class TFileZipingProviderClassOfEh : public TClassOf<T, TFileZipingProviderMetaEh> {
public:
  using TClassOf<T, TFileZipingProviderMetaEh>::TClassOf;
  TCustomFileZipingProviderEh* CreateInstance() const override { return T::CreateInstance(); }
};

using TCustomFileZipingProviderEhClass = const TFileZipingProviderMetaEh*;

// The class reference of T, a provider class.
template <class T>
TCustomFileZipingProviderEhClass ZipProviderClassEh() {
  return static_cast<TCustomFileZipingProviderEhClass>(T::StaticClass());
}

// The operations of a provider.  Every one is abstract here and raises
// EAbstractError.
class TCustomFileZipingProviderEh : public TObject {
  RTL_CLASS_META(TCustomFileZipingProviderEh, TObject, TFileZipingProviderClassOfEh<TCustomFileZipingProviderEh>)
public:
  // class operations; a derived class hides it with its own
  static TCustomFileZipingProviderEh* CreateInstance() { return nullptr; }

  // introduced virtuals, in slot order
  // Starts an archive in the file FileName, or in memory when it is empty;
  // answers the stream it is written to, which the provider keeps.
  virtual TStream* InitZipFileWriting(const String& FileName);
  virtual Integer GetFileCount();
  virtual String GetFileName(Integer Index);
  // Adds the whole of Data as the entry FilePathAndName.
  virtual void AddFile(TStream* Data, const String& FilePathAndName);
  // Completes the archive being written (a file archive is then whole on
  // disk) or closes the one being read; the provider is idle again.
  virtual void FinalizeZipFile();
  // Completes the archive being written and copies it whole into AStream.
  virtual void FinalizeZipFile(TStream* AStream);
  // The entry's index, -1 when the archive has no such entry.
  virtual Integer IndexOf(const String& FileName);
  // Opens the archive file FileName for reading.
  virtual void ReadFile(const String& FileName);
  // Stream gets a new stream, owned by the caller, at position 0 with the
  // entry's uncompressed bytes.
  virtual void Read(const String& FileName, TStream*& Stream);

  // properties
  Integer FileCount() { return GetFileCount(); }
};

// The provider on the platform's TZipFile: entries are deflated.
class TSystemZipFileProviderEh : public TCustomFileZipingProviderEh {
  RTL_CLASS_META(TSystemZipFileProviderEh, TCustomFileZipingProviderEh,
                 TFileZipingProviderClassOfEh<TSystemZipFileProviderEh>)
public:
  TSystemZipFileProviderEh();
  ~TSystemZipFileProviderEh() override;

  static TCustomFileZipingProviderEh* CreateInstance();

  // reimplemented
  TStream* InitZipFileWriting(const String& FileName) override;
  Integer GetFileCount() override;
  String GetFileName(Integer Index) override;
  void AddFile(TStream* Data, const String& FilePathAndName) override;
  void FinalizeZipFile() override;
  void FinalizeZipFile(TStream* AStream) override;
  Integer IndexOf(const String& FileName) override;
  void ReadFile(const String& FileName) override;
  void Read(const String& FileName, TStream*& Stream) override;

  // properties
  // The stream the archive is written to; nullptr unless writing.
  TStream* Stream() const { return FStream.get(); }
  // The provider takes Value and frees the stream it held; refused while an
  // archive is open, since the archive writes to that stream.
  void SetStream(std::unique_ptr<TStream> Value);

private:
  TZipFile& openArchive();

  // Declared so that they are freed in the order FWriteStreams, FZipFile,
  // FStream: the archive writes its end into the stream as it goes.
  std::unique_ptr<TStream> FStream;
  String FFileName;  // empty for an archive in memory
  std::unique_ptr<TZipFile> FZipFile;
  // Kept for providers that hold streams while writing; this one holds none.
  std::unique_ptr<TObjectListEh> FWriteStreams;
};

// The provider class code should use; nullptr before the unit's start-up and
// after its shutdown.
TCustomFileZipingProviderEhClass DefaultZipFileProviderClass();
// Stores AClass as the default; answers the previous one.
TCustomFileZipingProviderEhClass SetDefaultZipFileProviderClass(TCustomFileZipingProviderEhClass AClass);

// The unit's start-up sets the default class to TSystemZipFileProviderEh; its
// shutdown sets it to nullptr.  Counted: nested start-ups only count, and the
// last shutdown undoes the first start-up.
void InitializeZipProviderEh();
void FinalizeZipProviderEh();
