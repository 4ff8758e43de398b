// The caller record: the one record of the caller and the line, filled by a drop-file reader and
// written back by the matching writer; its time fields and invariants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"

namespace dropfiles {

// Which drop file the caller came in (dropfiles/formats.h has a row for each).
enum DropFileKind : int16_t {
  kNone = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallinfoBbs = 4,
  kReservedKind = 5,  // never assigned; writes nothing back
  kDorinfoDef = 6,
  kSfdoorsDat = 7,
  kUserinfoDat = 8,
  kGtuserBbs = 9,
  kTribbsSys = 10,
  kDoor32Sys = 11,
};

struct Caller {
  // Working fields.
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string alias;
  std::string city;
  std::string password;
  std::string homePhone;
  std::string dataPhone;
  std::string birthDate;
  int16_t userRecordNumber = 0;
  int32_t securityLevel = 0;
  bool sysopPrivilege = false;
  int16_t timesOn = 0;
  std::string lastCallDate;
  int32_t uploads = 0;
  int32_t downloads = 0;
  std::string expertMode;
  std::string defaultProtocol;
  int16_t pageLength = 0;
  int16_t timeLimit = 0;
  int16_t timeAdjustment = 0;
  int16_t timeLeft = 0;
  int16_t minutesUsed = 0;
  int16_t loginMinute = 0;
  std::string loginTime;
  int16_t doorStartMinute = 0;
  int16_t minutesInDoor = 0;
  int16_t nodeNumber = 0;
  int16_t comPort = 0;
  bool localMode = false;
  std::string connectSpeed;
  std::string portSpeed;
  bool errorCorrecting = false;
  bool ansi = false;
  bool color = false;
  bool localDisplay = false;
  bool printerOn = false;
  bool pageBell = false;
  bool callerAlarm = false;
  std::string sysopNext;
  std::string logoffFlag;
  bool loggingOff = false;
  std::string dropFilePath;
  int16_t dropFileKind = kNone;
  // How the BBS says the caller is connected (DOOR32.SYS: 0 local, 1 serial, 2 telnet; 0 for
  // the other kinds) and the descriptor it names for that connection (-1: none named).
  int16_t commType = 0;
  int32_t commHandle = -1;
  std::string sysopName;
  std::string sysopFirstName;
  std::string sysopLastName;

  // Kept fields: they travel from a reader to its writer. Numbers the door only carries back
  // keep the text they were read as, so a value of any size goes back as it came.
  std::string comPortText;
  std::string doorSysSpeedText;
  std::string dataBitsText;
  std::string secondsLeftText;
  std::string graphicsText;
  std::string conferencesText;
  std::string conferenceText;
  std::string expirationDate;
  std::string dailyDownloadKText;
  std::string dailyDownloadLimitKText;
  std::string mainDirectory;
  std::string genDirectory;
  std::string doorSysSysopName;
  // The separator DOOR.SYS's line 17 was read with ('-' when it had none of "/-."), for the
  // write-back.
  char doorSysDateSeparator = '-';
  std::string eventTime;
  std::string ansiNgText;
  std::string recordLockingText;
  std::string defaultColorText;
  std::string timeCreditsText;
  std::string newFilesScanDate;
  std::string lastCallTime;
  std::string dailyFileLimitText;
  std::string filesDownloadedTodayText;
  std::string uploadKText;
  std::string downloadKText;
  std::string comment;
  std::string doorsOpenedText;
  std::string doorSysMessagesLeftText;
  int32_t messagesLeft = 0;
  int32_t messagesRead = 0;
  std::string nodeChatStatus;
  std::string languageExtension;
  int32_t downloadBytesAllowed = 0;
  int16_t timeAllowed = 0;
  int32_t dailyDownloadBytes = 0;
  int32_t totalDownloadBytes = 0;
  int32_t totalUploadBytes = 0;
  int16_t minutesUsedToday = 0;
  int16_t lastConference = 0;
  int16_t deleteFlag = 0;
  int16_t usersSysVersion = 0;
  std::string usersFilePath;
  std::string callerLogPath;
  std::string dropBbsName;
  std::string dorinfoSysopFirstName;
  std::string dorinfoSysopLastName;
  std::string baudLineText;
  std::string dorinfoLine13Text;
  std::string loginTimeText;
  std::string lastCallText;
  std::string connectionTypeText;
  std::string connectText;
  std::string callInfoLine10Text;
  std::string callInfoLine16Text;
  std::string callInfoLine24Text;
  std::string callInfoLine32Text;
  std::string callInfoLine34Text;
  std::string callInfoLine27Text;
  std::string callInfoLine36Text;
  std::string ansiText;
  int32_t loginSeconds = 0;
  std::string sfdoorsLine8Text;
  std::string minutesAllowedText;
  std::string sfdoorsLine16Text;
  std::string sfdoorsLine25Text;
  std::string sfdoorsLine9Text;
  std::string sfdoorsLine17Text;
  std::string sfdoorsLine18Text;
  std::string sfdoorsLine19Text;
  std::string sfdoorsLine20Text;
  std::string sfdoorsLine22Text;
  std::string sfdoorsLine23Text;
  std::string sfdoorsLine33Text;
  std::string userInfoLine3Text;
  std::string userInfoLine7Text;
  std::string userInfoLine9Text;
  std::string userInfoConferenceText;
  std::string userInfoLine11Text;
  std::string userInfoLine12Text;
  std::string userInfoLine13Text;
  std::string userInfoLine14Text;
  std::string userInfoLine17Text;
  std::string userInfoLine18Text;
  std::string rtsCtsText;

  // The shape of a text drop file as read: its line ending, how many lines it had and the
  // lines past those its reader knows (as read), so the writer gives the file back as it was.
  std::string lineEnding = "\r\n";
  int32_t linesRead = 0;
  std::vector<std::string> linesPastKnown;

  // PCBoard: whether the user file was found (without one, only PCBOARD.SYS and USERS.SYS
  // are read and written).
  bool userFileFound = false;

  // Byte buffers of the PCBoard records read at start-up, written back with only the
  // listed fields replaced.
  std::string pcboardSysRecord;
  std::string pcboardUserRecord;
  std::string usersSysRecord;
};

// True for the two PCBoard kinds (PCBOARD.SYS and USERS.SYS), which have a sysop-next flag.
bool isPcboard(const Caller& c);

// Recomputes minutesInDoor, minutesUsed and timeLeft for the minute of the day `now`.
void refreshTimes(Caller& c, int16_t now);

// Applies the two invariants after a reader ran: localMode exactly when connectSpeed is
// "LOCAL", and, when firstName is empty, the first word of userName (the whole of a one-word
// name).
void applyInvariants(Caller& c);

// Fills the values of a local call (no BBS, no drop file) at time `now`.
void setLocalValues(Caller& c, const base::LocalTime& now);

}  // namespace dropfiles
