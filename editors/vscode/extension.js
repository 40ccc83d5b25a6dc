// Starts `scenario-tool lsp` for the descriptions of scenarios and hands it
// every open one; the server does the rest.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const strumento = vscode.workspace.getConfiguration('scenario').get('strumento') || 'scenario-tool';
  client = new LanguageClient('scenario', 'Descrizioni di scenario',
    { command: strumento, args: ['lsp'], transport: TransportKind.stdio },
    { documentSelector: [{ scheme: 'file', language: 'scenario' }] });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
