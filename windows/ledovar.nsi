; The Ledovar installer: for the current user, with no administrator rights
; asked of anyone, or for all users of the computer, the one choice that asks
; for them; a Start-menu entry and an uninstaller.  /S installs and
; uninstalls silently, /AllUsers or /CurrentUser chooses without asking,
; /D=<folder> (last) chooses the folder.  A second install, or an upgrade,
; goes where the first one went, in the same mode.
; makensis -DVERSION=... -DFOLDER=<program folder> -DICON=<.ico> -DOUTPUT=<installer>
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files keep the one date the folder was given.
SetDateSave on
; Drawn at the display's scale, not stretched from 96 dpi.
ManifestDPIAware true
; Started as whoever starts it: only the all-users mode asks for more.
RequestExecutionLevel user

!define NAME "Ledovar"
!define PUBLISHER "Ledovar developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ledovar"
; FOLDERID_UserProgramFiles: where a user's own programs go.
!define USER_PROGRAM_FILES "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}"
!define TOKEN_QUERY 8
!define TokenElevationType 18
!define TokenElevationTypeFull 2

Name "${NAME}"
OutFile "${OUTPUT}"
BrandingText "${NAME} ${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

; CurrentUser or AllUsers, and whether the command line chose it.
Var Mode
Var ModeGiven
; The folder /D= gave, if it gave one.
Var FolderGiven
; Whether this process has administrator rights now.
Var Administrator
Var CurrentUserOption
Var AllUsersOption

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\ledovar.exe"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

LangString MODE_TITLE ${LANG_CZECH} "Volba uživatelů"
LangString MODE_SUBTITLE ${LANG_CZECH} "Výběr uživatelů, kterým bude program $(^NameDA) nainstalován."
LangString MODE_TEXT ${LANG_CZECH} "Vyberte, zda chcete program $(^NameDA) nainstalovat pouze pro sebe, nebo pro všechny uživatele počítače. Instalace pro všechny uživatele vyžaduje oprávnění správce. $(^ClickNext)"
LangString MODE_CURRENT_USER ${LANG_CZECH} "Instalovat pouze pro sebe"
LangString MODE_ALL_USERS ${LANG_CZECH} "Instalovat pro všechny uživatele počítače"
LangString NO_RIGHTS_INSTALL ${LANG_CZECH} "Program $(^NameDA) lze nainstalovat pro všechny uživatele počítače jen s oprávněním správce."
LangString NO_RIGHTS_UNINSTALL ${LANG_CZECH} "Program $(^NameDA), nainstalovaný pro všechny uživatele počítače, lze odinstalovat jen s oprávněním správce."

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace programu ${NAME}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${PUBLISHER}"

; What the installer and the uninstaller share, each with its own names.
!macro SHARED PREFIX
  ; $Mode and $ModeGiven from the command line; $Administrator.
  Function ${PREFIX}ReadCommandLine
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
      StrCpy $ModeGiven AllUsers
    ${EndIf}
    ClearErrors
    ${GetOptions} $R0 "/CurrentUser" $R1
    ${IfNot} ${Errors}
      StrCpy $ModeGiven CurrentUser
    ${EndIf}
    StrCpy $Mode $ModeGiven
    ; Unelevated, an administrator's account counts as a user's.
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 == "Admin"
      StrCpy $Administrator 1
    ${EndIf}
  FunctionEnd

  ; The same program, elevated, with these options (the Windows prompt
  ; asks for the rights); the error flag is set when it could not start.
  Function ${PREFIX}RunElevated
    Exch $R0
    ClearErrors
    ${GetOptions} "$CMDLINE" "/Elevated" $R1
    ${IfNot} ${Errors}
      ; Elevated already and still without the rights.
      SetErrors
    ${Else}
      ClearErrors
      ExecShellWait "runas" "$EXEPATH" "/Elevated $R0"
    ${EndIf}
    Pop $R0
  FunctionEnd
!macroend
!insertmacro SHARED ""
!insertmacro SHARED "un."

Function ApplyMode
  ${If} $Mode == AllUsers
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $FolderGiven != ""
    StrCpy $INSTDIR $FolderGiven
    Return
  ${EndIf}
  ; Where the install in this mode went, else the mode's own place.
  ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $INSTDIR != ""
    Return
  ${EndIf}
  ${If} $Mode == AllUsers
    StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
  ${Else}
    GetKnownFolderPath $INSTDIR ${USER_PROGRAM_FILES}
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\${NAME}"
  ${EndIf}
FunctionEnd

; Installs for all users from an elevated copy of the installer, given the
; choices made so far, and ends with its outcome: done when the entry it
; writes is there, at this version.  Returns, with the error flag set, when
; the rights were refused.
Function InstallElevated
  StrCpy $R0 "/AllUsers"
  ${If} ${Silent}
    StrCpy $R0 "$R0 /S"
  ${EndIf}
  ${If} $FolderGiven != ""
    StrCpy $R0 "$R0 /D=$FolderGiven"
  ${EndIf}
  Push $R0
  Call RunElevated
  ${If} ${Errors}
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONSTOP "$(NO_RIGHTS_INSTALL)"
    ${EndIf}
    SetErrors
    Return
  ${EndIf}
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $R0 == "${VERSION}"
    SetErrorLevel 0
  ${Else}
    SetErrorLevel 2
  ${EndIf}
  Quit
FunctionEnd

Function .onInit
  ; /D= has set the folder before this, and nothing else does.
  StrCpy $FolderGiven $INSTDIR
  Call ReadCommandLine
  ${If} $Mode == ""
    ; The mode of the install there is: this user's first.
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == ""
    ${AndIf} $R1 != ""
      StrCpy $Mode AllUsers
    ${Else}
      StrCpy $Mode CurrentUser
    ${EndIf}
  ${EndIf}
  ; With no page to choose on, the rights are asked for now.
  ${If} $Mode == AllUsers
  ${AndIf} $Administrator != 1
    ${If} $ModeGiven != ""
    ${OrIf} ${Silent}
      Call InstallElevated
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function ModePage
  ${If} $ModeGiven != ""
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(MODE_TITLE)" "$(MODE_SUBTITLE)"
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateLabel} 0 0 100% 40u "$(MODE_TEXT)"
  Pop $R0
  ${NSD_CreateRadioButton} 15u 50u -15u 12u "$(MODE_CURRENT_USER)"
  Pop $CurrentUserOption
  ${NSD_CreateRadioButton} 15u 70u -15u 12u "$(MODE_ALL_USERS)"
  Pop $AllUsersOption
  ${If} $Mode == AllUsers
    ${NSD_Check} $AllUsersOption
  ${Else}
    ${NSD_Check} $CurrentUserOption
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $AllUsersOption $R0
  ${If} $R0 == ${BST_CHECKED}
    StrCpy $Mode AllUsers
    ${If} $Administrator != 1
      HideWindow
      Call InstallElevated
      ; The rights were refused: the choice stays open.
      ShowWindow $HWNDPARENT ${SW_SHOW}
      BringToFront
      Abort
    ${EndIf}
  ${Else}
    StrCpy $Mode CurrentUser
  ${EndIf}
  Call ApplyMode
FunctionEnd

; An elevated installer would start the program elevated too, with rights
; it has no use for: there, with the user's own unelevated rights split
; off, the program is not offered to start.
Function FinishPageShow
  System::Call 'advapi32::OpenProcessToken(p -1, i ${TOKEN_QUERY}, *p .R0) i .R1'
  ${If} $R1 != 0
    System::Call 'advapi32::GetTokenInformation(p R0, i ${TokenElevationType}, *i .R2, i 4, *i .R3) i .R1'
    System::Call 'kernel32::CloseHandle(p R0)'
    ${If} $R1 != 0
    ${AndIf} $R2 == ${TokenElevationTypeFull}
      ${NSD_Uncheck} $mui.FinishPage.Run
      ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\ledovar.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ledovar.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$Mode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$Mode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, for the size Windows shows.
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

Function un.onInit
  Call un.ReadCommandLine
  ${If} $Mode == ""
    ; The mode of the entry that names this folder.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
      StrCpy $Mode AllUsers
    ${Else}
      StrCpy $Mode CurrentUser
    ${EndIf}
  ${EndIf}
  ${If} $Mode == AllUsers
    ${If} $Administrator != 1
      StrCpy $R0 "/AllUsers"
      ${If} ${Silent}
        StrCpy $R0 "$R0 /S"
      ${EndIf}
      ; Where this copy is to remove (the uninstaller runs from a copy).
      Push "$R0 _?=$INSTDIR"
      Call un.RunElevated
      ${If} ${Errors}
        ${IfNot} ${Silent}
          MessageBox MB_OK|MB_ICONSTOP "$(NO_RIGHTS_UNINSTALL)"
        ${EndIf}
        SetErrorLevel 2
      ${Else}
        SetErrorLevel 0
      ${EndIf}
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Removes what the installer put in place, by name: nothing a user saved in
; the folder goes with it.
Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\ledovar.exe"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\Qt6Gui.dll"
  Delete "$INSTDIR\Qt6Widgets.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\platforms\qwindows.dll"
  Delete "$INSTDIR\styles\qwindowsvistastyle.dll"
  Delete "$INSTDIR\licences\LGPL-3"
  Delete "$INSTDIR\licences\GPL-3"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENCE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\licences"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
