// Sets up ENiGMA½ for tests/packages/enigma.sh, in its source folder (the first argument), as its
// own `oputil.js config new` would from its templates, without the questions: the board's name,
// a message conference and area, the menus; then the door's two menu entries by the manual's
// recipe (stdio and socket), a D key in the doors menu for each, and two callers' accounts made
// through ENiGMA's own user module.
//     node enigma_setup.js ENIGMA_DIR DOOR_DIR TELNET_PORT
'use strict';
const path = require('path');
const fs = require('fs');

const [enigmaDir, doorDir, telnetPort] = process.argv.slice(2);
const req = name => require(path.join(enigmaDir, 'node_modules', name));
const hjson = req('hjson');
const _ = req('lodash');

const configDir = path.join(enigmaDir, 'config');
const menusDir = path.join(configDir, 'menus');
fs.mkdirSync(menusDir, { recursive: true });

// The configuration: the template with the keys oputil takes from the defaults.
const defaults = require(path.join(enigmaDir, 'core/config_default'))();
const template = hjson.rt.parse(
    fs.readFileSync(path.join(enigmaDir, 'misc/config_template.in.hjson'), 'utf8')
);
const direct = {};
for (const key of [
    'theme',
    'users.preAuthIdleLogoutSeconds',
    'users.idleLogoutSeconds',
    'users.newUserNames',
    'users.failedLogin',
    'users.unlockAtEmailPwReset',
    'paths.logs',
    'loginServers',
    'contentServers',
    'fileBase.areaStoragePrefix',
    'logging.rotatingFile',
]) {
    _.set(direct, key, _.get(defaults, key));
}
const config = _.mergeWith(template, direct);
config.general.boardName = 'Harbor Light BBS';
config.messageConferences = {
    local: {
        name: 'Local',
        desc: 'Local discussions',
        sort: 1,
        default: true,
        areas: { general: { name: 'General', desc: 'General chit-chat', sort: 1, default: true } },
    },
};
config.logging.rotatingFile.level = 'info';
config.loginServers.telnet.port = Number(telnetPort);
config.loginServers.ssh = { enabled: false };
if (config.loginServers.webSocket) {
    config.loginServers.webSocket = { ws: { enabled: false }, wss: { enabled: false } };
}
config.contentServers = { web: { http: { enabled: false }, https: { enabled: false } } };
config.users = Object.assign(config.users || {}, { requireActivation: false });
config.paths = Object.assign(config.paths || {}, { dropFiles: path.join(enigmaDir, 'drop') });

const includes = [
    'message_base.in.hjson',
    'private_mail.in.hjson',
    'login.in.hjson',
    'new_user.in.hjson',
    'doors.in.hjson',
    'file_base.in.hjson',
    'activitypub.in.hjson',
].map(name => {
    const out = `harbor_light_bbs-${name.replace('.in', '')}`;
    fs.copyFileSync(path.join(enigmaDir, 'misc/menu_templates', name), path.join(menusDir, out));
    return out;
});
const main = fs
    .readFileSync(path.join(enigmaDir, 'misc/menu_templates/main.in.hjson'), 'utf8')
    .replace(/%INCLUDE_FILES%/g, includes.join('\n\t\t'));
fs.writeFileSync(path.join(menusDir, 'harbor_light_bbs-main.hjson'), main, 'utf8');
config.general.menuFile = path.join(menusDir, 'harbor_light_bbs-main.hjson');

// The door's two entries, word for word as the manual's recipe has them, and a key for each in
// the doors menu: TW (stdio) and TWS (socket).
const doorsFile = path.join(menusDir, 'harbor_light_bbs-doors.hjson');
const doors = hjson.rt.parse(fs.readFileSync(doorsFile, 'utf8'));
const env = {
    PATH: '/usr/local/bin:/usr/bin:/bin',
    TZ: process.env.TZ || 'UTC',
    LANG: 'C.UTF-8',
    TIDEWELL_CHARSET: 'cp437',
};
doors.menus.doorTidewell = {
    desc: 'Tidewell Calendar',
    module: 'abracadabra',
    config: {
        name: 'Tidewell',
        dropFileType: 'DOOR',
        cmd: path.join(doorDir, 'tidewell'),
        args: [path.join(doorDir, 'TIDWEL.CFG'), '--node', '{node}'],
        cwd: doorDir,
        nodeMax: 8,
        io: 'stdio',
        encoding: 'cp437',
        env: env,
    },
};
doors.menus.doorTidewellSocket = {
    desc: 'Tidewell Calendar',
    module: 'abracadabra',
    config: {
        name: 'TidewellSocket',
        dropFileType: 'DOOR32',
        cmd: path.join(doorDir, 'tidewell'),
        args: [
            path.join(doorDir, 'TIDWEL32.CFG'),
            '--node',
            '{node}',
            '--line',
            'tcp:127.0.0.1:{srvPort}',
        ],
        cwd: doorDir,
        nodeMax: 8,
        io: 'socket',
        encoding: 'cp437',
        env: Object.assign({}, env, { TIDEWELL_TELNET: '0' }),
    },
};
doors.menus.doorsMainMenu.submit.push(
    { value: { command: 'TW' }, action: '@menu:doorTidewell' },
    { value: { command: 'TWS' }, action: '@menu:doorTidewellSocket' }
);
fs.writeFileSync(doorsFile, hjson.stringify(doors, { bracesSameLine: true, space: 4 }), 'utf8');

fs.writeFileSync(
    path.join(configDir, 'config.hjson'),
    hjson.stringify(config, { bracesSameLine: true, space: 4, quotes: 'min' }),
    'utf8'
);
console.log('configuration written');
