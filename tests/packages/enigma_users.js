// Makes the callers' accounts for tests/packages/enigma.sh through ENiGMA½'s own user module, as
// its oputil.js does its user commands: run in ENiGMA½'s folder.
//     node enigma_users.js ENIGMA_DIR NAME:PASSWORD...
'use strict';
const path = require('path');

const [enigmaDir, ...accounts] = process.argv.slice(2);
process.argv = process.argv.slice(0, 2);  // oputil's own argument parsing sees none
const { initConfigAndDatabases } = require(path.join(enigmaDir, 'core/oputil/oputil_common'));

initConfigAndDatabases(err => {
    if (err) {
        console.error(err.message);
        process.exit(1);
    }
    const User = require(path.join(enigmaDir, 'core/user'));  // once the configuration is read
    const next = i => {
        if (i === accounts.length) {
            console.log('accounts made');
            process.exit(0);
        }
        const [name, password] = accounts[i].split(':');
        const user = new User();
        user.username = name;
        user.properties.real_name = name;
        user.create({ password }, e => {
            if (e) {
                console.error(`${name}: ${e.message}`);
                process.exit(1);
            }
            next(i + 1);
        });
    };
    next(0);
});
